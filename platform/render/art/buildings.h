#pragma once
// Wooden western buildings. Each stands on its origin at the centre of its
// footprint with the door and porch facing +z; the porch reaches past the front
// wall by PorchDepth(). Every kind has its own colours and silhouette.
#include "platform/core/math.h"
#include "platform/render/mesh_data.h"

#include <cstdint>

namespace gulch::art {

using render::MeshData;

enum class BuildingKind : std::uint8_t {
    GeneralStore,  // red walls, tall false front, striped awning, crates on the porch
    Bank,          // grey stone-look walls, columns, triangular pediment, gold coin sign
    Saloon,        // purple two-storey front with a balcony and swinging doors
    Hotel,         // tall teal three-storey block with two balconies
    Sheriff,       // small tan office with a barred window and a star sign
    Stable,        // red barn with a gable roof, white-braced doors and a hay loft
    TrainStation,  // long low platform with a canopy on posts and a ticket office
    Mill,          // wooden tower with a windmill fan, for turning crops into goods
    Brewery,       // brick-red house with a copper vat, chimney and barrels
    Gunsmith,      // dark-wood shop with an anvil and a big revolver sign
    Count
};

struct BuildingInfo {
    Vec3 footprint;     // width (x), height of the highest point (y), depth (z) of the main block
    float porchDepth;   // how far the porch reaches in front of the main block
    Vec3 signCenter;    // middle of the sign board's front face, for a label or icon
};

// The building of `kind`; an out-of-range kind logs a warning and gives the general store.
MeshData BuildBuilding(BuildingKind kind);
// Sizes and anchor points of `kind`, for placing trigger volumes and labels.
BuildingInfo BuildingLayout(BuildingKind kind);

}  // namespace gulch::art
