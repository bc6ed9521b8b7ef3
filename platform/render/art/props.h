#pragma once
// Town props built from primitives. Every model stands on its origin (y = 0 is
// the ground) and faces +z; sizes are in metres. All are deterministic: the
// same arguments give the same mesh.
#include "platform/render/mesh_data.h"

#include <cstdint>
#include <vector>

namespace gulch::art {

using render::MeshData;

// Square ground tile of `size` metres: sand with a dirt street along z through
// the middle (with wheel ruts) and a lighter footpath crossing it along x.
MeshData BuildGroundTile(float size = 24.f);

// A tree cut one trunk slice per stroke. Everything is in the tree's space.
struct TreeModel {
    std::vector<MeshData> slices;  // trunk segments, bottom (index 0) to top, stacked on the stump
    MeshData crown;                // the leafy top, sitting on the highest slice
    MeshData stump;                // the short base that stays when the tree is felled
    float sliceHeight = 0;         // height of one slice
    float stumpHeight = 0;         // slices start at this height
};
// `slices` trunk segments (at least 1); `variant` varies the crown's shape.
TreeModel BuildTree(int slices = 3, int variant = 0);

// A round bush whose berry clusters are the slices a stroke removes.
struct BerryBushModel {
    MeshData bush;
    std::vector<MeshData> berries;  // one cluster per stroke
};
BerryBushModel BuildBerryBush(int clusters = 3);

// A fenced soil bed whose hay block (rows of stalks with bales in front) sinks when cut.
struct HayFieldModel {
    MeshData field;  // soil bed and low border, stays put
    MeshData hay;    // the block that lowers and rises back
};
HayFieldModel BuildHayField(float width = 3.f, float depth = 3.f);

// A cluster of grey boulders; the variant changes their count and sizes.
MeshData BuildRock(int variant = 0);
// A fence segment `length` long along x: two posts and two rails.
MeshData BuildFence(float length = 2.f);
// A straight railway segment `length` long along z: sleepers and two steel rails.
MeshData BuildRails(float length = 4.f);
// A saguaro cactus with two arms.
MeshData BuildCactus(int variant = 0);
// A banded wooden barrel.
MeshData BuildBarrel();

enum class PadIcon : std::uint8_t { Plus, Coin };
// A flat square unlock pad `size` wide: dark base, bright border, and a plus
// sign or a coin in the middle.
MeshData BuildUnlockPad(PadIcon icon = PadIcon::Plus, float size = 2.f);
// Bundles of banknotes, `bundles` high (at least 1).
MeshData BuildMoneyStack(int bundles = 3);

}  // namespace gulch::art
