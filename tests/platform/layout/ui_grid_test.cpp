/*
 * Checks how a UI grid places child cells inside a parent rectangle. ComputeShape picks the
 * columns and rows, ArrangeGrid fills in the rectangles of all children, and CellRect gives one of
 * them. The alignment places the whole block of cells in the parent, while the start corner and
 * axis decide the order in which cells are filled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/layout/ui_grid.h"

namespace gulch::layout {
namespace {

// Parent 300 x 200 at (100, 40); cells 100 x 50 with 10 spacing. Rects are
// bottom-left based, y up: the top row's cells start at y = 40 + 200 - 50.
UiGrid Base() {
    UiGrid g;
    g.cellSize = Vec2(100, 50);
    g.spacing = Vec2(10, 10);
    return g;
}
const Rect kParent{Vec2(100, 40), Vec2(300, 200)};

struct CellCase {
    const char* name;
    UiGrid grid;
    int childCount;
    std::vector<Vec2> expected;  // position of each child
};

// Starts from the base grid, so each case states just what differs from it.
UiGrid With(auto change) {
    UiGrid g = Base();
    change(g);
    return g;
}

TEST(UiGrid, PlacesChildrenForEachArrangement) {
    // Flexible columns come from (300 + 10) / (100 + 10) = 2.8, rounded down to 2. Three fixed
    // columns need 320, more than the parent's 300: the block still starts at x = 100 and sticks
    // out on the right, with child 0 at 320. The centred block is 210 x 50, so it starts at 100 +
    // 90 / 2 = 145 and 40 + 150 / 2 = 115. In the lower-right case a short last row keeps to the
    // left of the block, at 190.
    const CellCase cases[] = {
        {"flexible fits two columns, fills rows top-down", Base(), 5,
         {{100, 190}, {210, 190}, {100, 130}, {210, 130}, {100, 70}}},
        {"padding shrinks the width and moves the start",
         With([](UiGrid& g) { g.padding = {5, 0, 7, 0}; }), 3, {{105, 183}, {215, 183}, {105, 123}}},
        {"three fixed columns from the upper right",
         With([](UiGrid& g) {
             g.constraint = Constraint::FixedColumnCount;
             g.constraintCount = 3;
             g.startCorner = Corner::UpperRight;
         }),
         4, {{320, 190}, {210, 190}, {100, 190}, {320, 130}}},
        {"block centred in the parent",
         With([](UiGrid& g) {
             g.constraint = Constraint::FixedColumnCount;
             g.constraintCount = 2;
             g.childAlignment = Alignment::MiddleCenter;
         }),
         2, {{145, 115}, {255, 115}}},
        {"two fixed rows, vertical first, from the lower left",
         With([](UiGrid& g) {
             g.constraint = Constraint::FixedRowCount;
             g.constraintCount = 2;
             g.startAxis = StartAxis::Vertical;
             g.startCorner = Corner::LowerLeft;
         }),
         3, {{100, 130}, {100, 190}, {210, 130}}},
        {"lower-right alignment of a short last row",
         With([](UiGrid& g) { g.childAlignment = Alignment::LowerRight; }), 3,
         {{190, 100}, {300, 100}, {190, 40}}},
    };
    for (const auto& c : cases) {
        std::vector<Rect> rects(c.childCount);
        ArrangeGrid(c.grid, kParent, rects);
        for (int i = 0; i < c.childCount; ++i) {
            EXPECT_EQ(rects[i].position, c.expected[i]) << c.name << ", child " << i;
            EXPECT_EQ(rects[i].size, c.grid.cellSize) << c.name;
            // The single-cell lookup must agree exactly with the full arrangement.
            EXPECT_EQ(CellRect(c.grid, kParent, i, c.childCount), rects[i]) << c.name;
        }
    }
}

TEST(UiGrid, ShapeNeverExceedsTheChildrenOrDropsBelowOne) {
    // Two columns would fit, but one child needs just one.
    EXPECT_EQ(ComputeShape(Base(), kParent.size, 1).columns, 1);
    EXPECT_EQ(ComputeShape(Base(), kParent.size, 1).rows, 1);
    // Cells wider than the parent still give one column.
    UiGrid wide = With([](UiGrid& g) { g.cellSize = Vec2(500, 50); });
    EXPECT_EQ(ComputeShape(wide, kParent.size, 4).columns, 1);
    EXPECT_EQ(ComputeShape(wide, kParent.size, 4).rows, 4);
    // Zero-size cells with no spacing: everything in one line, no overflow.
    UiGrid dots = With([](UiGrid& g) {
        // The step from cell to cell is zero here, so the width cannot be divided by it. The
        // number of children limits the columns instead.
        g.cellSize = Vec2(0);
        g.spacing = Vec2(0);
    });
    EXPECT_EQ(ComputeShape(dots, kParent.size, 6).columns, 6);
    EXPECT_EQ(ComputeShape(dots, kParent.size, 6).rows, 1);
}

}  // namespace
}  // namespace gulch::layout
