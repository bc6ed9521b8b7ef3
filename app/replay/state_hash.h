#pragma once
// The state a replay must reach: the player's counters, every pile's item count, what every
// unlock pad still asks, the stock of every shop stand, the positions of every character
// (rounded to centimetres) and the level. One line per fact, sorted, so the order objects were
// made in does not matter; the hash is FNV-1a 64 over those lines.
#include "platform/scene/engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gulch::app {

// The facts, sorted ("counter Coin 12", "pad Town/.../Pad_FruitStand Coin 4", ...).
std::vector<std::string> StateLines(const Engine& engine);
// FNV-1a 64 of the lines, each followed by a newline.
std::uint64_t StateHash(const Engine& engine);
// Where a recording starts: the state hash's facts plus every record (.json) of the save folder
// and the preference folder, names and contents, so a replay from another save is told before
// it runs.
std::uint64_t StartHash(const Engine& engine);
// 16 lower-case hex digits.
std::string HashText(std::uint64_t hash);

}  // namespace gulch::app
