#pragma once
// Goods as small chunky 3D tokens, about 0.3 to 0.5 m across so they read from
// the game camera. Each rests on its origin (y = 0 is the surface it lies on),
// centred in x and z, ready to be stacked in piles or spun in flight.
#include "platform/render/mesh_data.h"

#include <cstdint>

namespace gulch::art {

using render::MeshData;

// The kinds of goods, numbered as the game's collectible kinds.
enum class ItemKind : std::uint8_t { Coin, Wood, DragonFruit, Apple, Beer, Stone, Revolver, Shotgun, Hay, Count };

// The token of `kind`; an out-of-range kind logs a warning and gives the coin.
MeshData BuildItem(ItemKind kind);

}  // namespace gulch::art
