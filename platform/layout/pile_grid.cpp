/*
 * Converts between a running item index and a position in a layered grid. PilePosition splits the
 * index into layer, row and column by division and remainder. PileIndexAt goes the other way: it
 * rounds the offset from the same LayerOrigin to a cell on each axis and recombines the cells.
 * Both take their counts through Columns and Rows, so no divisor is below 1.
 */
#include "platform/layout/pile_grid.h"

#include <algorithm>
#include <cmath>

namespace gulch::layout {

namespace {
int Columns(const PileGrid& g) { return std::max(1, g.columns); }
int Rows(const PileGrid& g) { return std::max(1, g.rows); }

// Offset of column/row 0 so that a centred layer straddles the base.
Vec2 LayerOrigin(const PileGrid& g) {
    if (g.origin == PileOrigin::Corner) return Vec2(0.f);
    // Three columns spaced 2 apart start at -0.5 * 2 * 2 = -2 and so sit at -2, 0 and 2.
    return Vec2(-0.5f * static_cast<float>(Columns(g) - 1) * g.spacing.x,
                -0.5f * static_cast<float>(Rows(g) - 1) * g.spacing.y);
}

// Nearest cell along one axis, or -1 when more than half a step outside [0, count).
int NearestCell(float offset, float step, int count) {
    if (step == 0.f) return 0;  // every cell shares one spot on this axis
    // Halves round away from zero, so exactly half a step before cell 0 already gives -1.
    const int cell = static_cast<int>(std::lround(offset / step));
    return (cell >= 0 && cell < count) ? cell : -1;
}
}  // namespace

int ItemsPerLayer(const PileGrid& grid) { return Columns(grid) * Rows(grid); }

int Capacity(const PileGrid& grid) {
    return grid.maxLayers > 0 ? ItemsPerLayer(grid) * grid.maxLayers : -1;
}

Vec3 PilePosition(const PileGrid& grid, int index) {
    index = std::max(0, index);
    const int perLayer = ItemsPerLayer(grid);
    // With 3 columns and 2 rows, index 10 is place 4 of layer 1: row 1, column 1.
    const int layer = index / perLayer;
    const int inLayer = index % perLayer;
    const int row = inLayer / Columns(grid);
    const int column = inLayer % Columns(grid);
    const Vec2 o = LayerOrigin(grid);
    return Vec3(o.x + static_cast<float>(column) * grid.spacing.x,
                static_cast<float>(layer) * grid.layerHeight,
                o.y + static_cast<float>(row) * grid.spacing.y);
}

std::optional<int> PileIndexAt(const PileGrid& grid, const Vec3& local) {
    const Vec2 o = LayerOrigin(grid);
    const int column = NearestCell(local.x - o.x, grid.spacing.x, Columns(grid));
    const int row = NearestCell(local.z - o.y, grid.spacing.y, Rows(grid));
    if (column < 0 || row < 0) return std::nullopt;
    int layer = 0;
    // Without a positive layer height y cannot tell layers apart, so the answer stays in layer 0.
    if (grid.layerHeight > 0.f) {
        layer = static_cast<int>(std::lround(local.y / grid.layerHeight));
        if (layer < 0 || (grid.maxLayers > 0 && layer >= grid.maxLayers)) return std::nullopt;
    }
    return layer * ItemsPerLayer(grid) + row * Columns(grid) + column;
}

}  // namespace gulch::layout
