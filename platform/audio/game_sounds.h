#pragma once
// The game's built-in sound recipes and a loader that synthesizes them into an
// audio system at start-up.
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::audio {

// Names of the built-in recipes: the shared sounds in sound-id order (money, unlock
// done, coin, pop, level complete, level fail, train horn, background loop), then
// the battle loop, then the sounds that objects play from their own sources.
inline constexpr std::array<std::string_view, 14> kGameSoundNames = {
    "Money", "ActiveUnlockItem", "Coin", "Pop", "LevelComplete", "LevelFail",
    "TrainHorn", "BG", "BattleBG", "Cut", "Shot", "Hit", "Footstep", "TrainRun"};

// The built-in recipes as JSON, in the form ParseRecipes reads.
std::string_view GameSoundRecipesJson();

struct NamedClip {
    std::string name;
    ClipId clip;
};

// Adds each recipe to the system, in order, as a clip rendered on first use
// (see AudioSystem::AddLazyClip); bad notes are reported now.
std::vector<NamedClip> AddRecipes(AudioSystem& audio, const std::vector<Recipe>& recipes);
// The clip called name, or none.
ClipId FindClip(const std::vector<NamedClip>& clips, std::string_view name);

}  // namespace gulch::audio
