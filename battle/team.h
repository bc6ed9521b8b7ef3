#pragma once
// Team: the side of a combatant. The player's cowboy and its allies are Ally;
// enemies are Enemy. Bullets carry their shooter's side and hurt only the other.
#include "platform/reflect/codec.h"

#include <array>
#include <cstdint>

namespace gulch {

enum class Team : std::int32_t { Ally = 0, Enemy = 1 };

// The side a combatant of `team` fights.
constexpr Team Opposite(Team team) { return team == Team::Ally ? Team::Enemy : Team::Ally; }

}  // namespace gulch

namespace gulch::reflect {
template <>
struct EnumNames<Team> {
    static constexpr std::array<const char*, 2> names{"Ally", "Enemy"};
};
}  // namespace gulch::reflect
