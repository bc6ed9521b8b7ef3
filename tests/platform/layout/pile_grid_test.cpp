/*
 * Checks the mapping between an item's index in a pile and its place in space, in both directions.
 * PilePosition fills a row along x, then further rows along z, then layers up y. PileIndexAt goes
 * back from a point to the index, or gives nothing when the point is outside the pile. The grid
 * used has 3 columns and 2 rows, so a layer holds 6 items.
 */
#include <gtest/gtest.h>

#include "platform/layout/pile_grid.h"

namespace gulch::layout {
namespace {

PileGrid Grid(PileOrigin origin, int maxLayers = 0) {
    PileGrid g;
    g.columns = 3;
    g.rows = 2;
    g.maxLayers = maxLayers;
    g.layerHeight = 0.5f;
    g.spacing = Vec2(1.f, 2.f);
    g.origin = origin;
    return g;
}

struct PlaceCase {
    PileGrid grid;
    int index;
    Vec3 expected;
};

TEST(PileGrid, FillsRowThenLayerThenStacksUp) {
    PileGrid zeroColumns = Grid(PileOrigin::Corner);
    zeroColumns.columns = 0;  // counts as one column
    // Index 13 is 2 * 6 + 1: layer 2, row 0, column 1, hence (1, 1, 0). Centring shifts x by (3 -
    // 1) / 2 * 1 and z by (2 - 1) / 2 * 2, both 1. A negative index counts as 0.
    const PlaceCase cases[] = {
        {Grid(PileOrigin::Corner), 0, {0, 0, 0}},
        {Grid(PileOrigin::Corner), 2, {2, 0, 0}},     // end of the first row
        {Grid(PileOrigin::Corner), 3, {0, 0, 2}},     // second row
        {Grid(PileOrigin::Corner), 5, {2, 0, 2}},     // last of the layer
        {Grid(PileOrigin::Corner), 6, {0, 0.5f, 0}},  // second layer
        {Grid(PileOrigin::Corner), 13, {1, 1.f, 0}},
        {Grid(PileOrigin::Corner), -4, {0, 0, 0}},
        {Grid(PileOrigin::Centered), 0, {-1, 0, -1}},
        {Grid(PileOrigin::Centered), 4, {0, 0, 1}},
        {Grid(PileOrigin::Centered), 7, {0, 0.5f, -1}},
        {zeroColumns, 2, {0, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 p = PilePosition(c.grid, c.index);
        EXPECT_NEAR(p.x, c.expected.x, 1e-6f) << "index " << c.index;
        EXPECT_NEAR(p.y, c.expected.y, 1e-6f) << "index " << c.index;
        EXPECT_NEAR(p.z, c.expected.z, 1e-6f) << "index " << c.index;
    }
}

TEST(PileGrid, CapacityAndIndexFromPosition) {
    // 3 * 2 * 4 = 24, while a layer limit of 0 means no limit and gives -1.
    EXPECT_EQ(Capacity(Grid(PileOrigin::Corner, 4)), 24);
    EXPECT_EQ(Capacity(Grid(PileOrigin::Corner, 0)), -1);

    for (PileOrigin origin : {PileOrigin::Corner, PileOrigin::Centered}) {
        const PileGrid g = Grid(origin, 4);
        for (int i = 0; i < Capacity(g); ++i) {
            // Anywhere inside the slot, not only its centre.
            const Vec3 nudged = PilePosition(g, i) + Vec3(0.4f, 0.2f, -0.9f);
            // The nudge stays under half the spacing, 0.5 in x and 1 in z, and under the layer
            // height of 0.5.
            EXPECT_EQ(PileIndexAt(g, nudged), i);
        }
        EXPECT_FALSE(PileIndexAt(g, PilePosition(g, 2) + Vec3(0.6f, 0, 0)));  // beyond the last column
        EXPECT_FALSE(PileIndexAt(g, PilePosition(g, 0) + Vec3(0, 0, -1.1f)));  // before the first row
        // Four layers of 0.5 end at height 2.
        EXPECT_FALSE(PileIndexAt(g, PilePosition(g, 0) + Vec3(0, 2.f, 0)));    // above a full pile
    }
}

}  // namespace
}  // namespace gulch::layout
