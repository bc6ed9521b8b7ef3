#pragma once
// Pile grid: where the i-th item of a 3D pile sits, relative to the pile's base.
// Items fill a row along +x, then the rows of a layer along +z, then stack in
// layers along +y. Pure arithmetic; no scene types.
#include <optional>

#include "platform/core/math.h"

namespace gulch::layout {

enum class PileOrigin {
    Corner,    // item 0 sits at the base; the grid grows towards +x and +z
    Centered,  // each layer is centred on the base in x and z
};

struct PileGrid {
    int columns = 1;         // items per row (x); values below 1 count as 1
    int rows = 1;            // rows per layer (z); values below 1 count as 1
    int maxLayers = 0;       // layers of a full pile; 0 = no limit
    float layerHeight = 0.f; // y distance between layers
    Vec2 spacing{0.f};       // distance between neighbours: x between columns, y between rows (z)
    PileOrigin origin = PileOrigin::Corner;
};

// Items in one layer.
int ItemsPerLayer(const PileGrid& grid);

// Items in a full pile (ItemsPerLayer × maxLayers), or -1 when the layers are unlimited.
int Capacity(const PileGrid& grid);

// Local position of item `index`. A negative index gives item 0's place.
// Indices past a full pile keep stacking upwards: callers enforce the capacity.
Vec3 PilePosition(const PileGrid& grid, int index);

// The index whose place is nearest to `local` (the slot it falls in), or
// nothing when it lies more than half a step outside the grid's footprint,
// below the first layer or above a full pile.
std::optional<int> PileIndexAt(const PileGrid& grid, const Vec3& local);

}  // namespace gulch::layout
