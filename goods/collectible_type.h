#pragma once
// The nine kinds of goods. The value indexes the player's counters, the goods
// sprites and the item assets everywhere; Coin is the money.
#include "platform/reflect/codec.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace gulch {

enum class CollectibleType : std::int32_t { Coin, Wood, DragonFruit, Apple, Beer, Stone, Revolver, Shotgun, Hay };

inline constexpr int kCollectibleTypeCount = 9;

// True for the values 0..8.
constexpr bool IsCollectibleType(int value) { return value >= 0 && value < kCollectibleTypeCount; }
constexpr int IndexOf(CollectibleType type) { return static_cast<int>(type); }

}  // namespace gulch

namespace gulch::reflect {
template <>
struct EnumNames<CollectibleType> {
    static constexpr std::array<const char*, 9> names{"Coin",  "Wood",     "DragonFruit", "Apple", "Beer",
                                                      "Stone", "Revolver", "Shotgun",     "Hay"};
};
}  // namespace gulch::reflect
