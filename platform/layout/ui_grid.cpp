/*
 * Lays out the children of a grid in two stages. Place works out how many columns and rows are
 * used and where cell (0, 0) starts; CellAt then turns a child index into a rectangle from that
 * result. Both measure from the parent's top-left corner with y downwards, and CellAt converts to
 * y-up rectangles as its last step. ArrangeGrid runs Place once for all children, while CellRect
 * repeats it on each call.
 */
#include "platform/layout/ui_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gulch::layout {

namespace {

// The usual (a + b - 1) / b would overflow when b is INT_MAX. CeilDiv(7, 3) is 1 + 6 / 3 = 3.
int CeilDiv(int a, int b) { return 1 + (a - 1) / b; }  // a >= 1; b may be INT_MAX

// Cells of size+spacing that fit into `space`; the small slack keeps an exact fit from
// losing a cell to rounding.
int FitCells(float space, float cell, float spacing) {
    const float step = cell + spacing;
    // Nothing limits a line whose cells take no space, so all children go on one line.
    if (step <= 0.f) return INT_MAX;
    // The last cell needs no spacing after it, so one spacing is added to the space: 320 with
    // cells of 100 and spacing 10 gives 330 / 110 = 3.
    return std::max(1, static_cast<int>(std::floor((space + spacing + 0.001f) / step)));
}

struct Placement {
    GridShape shape;
    Vec2 start;  // offset of cell (0, 0) from the parent's top-left corner, y downwards
};

Placement Place(const UiGrid& g, Vec2 parentSize, int childCount) {
    const int n = std::max(1, childCount);
    const int fixed = std::max(1, g.constraintCount);
    int countX, countY;
    switch (g.constraint) {
        case Constraint::FixedColumnCount:
            countX = fixed;
            countY = CeilDiv(n, countX);
            break;
        case Constraint::FixedRowCount:
            countY = fixed;
            countX = CeilDiv(n, countY);
            break;
        case Constraint::Flexible:
        default:
            countX = FitCells(parentSize.x - g.padding.left - g.padding.right, g.cellSize.x, g.spacing.x);
            countY = FitCells(parentSize.y - g.padding.top - g.padding.bottom, g.cellSize.y, g.spacing.y);
            break;
    }

    // Lines along the start axis hold cellsPerLine children; the other axis
    // grows with the children (overflowing the parent if it must), except that
    // a fixed count on that axis is kept when the children fill it.
    Placement p;
    if (g.startAxis == StartAxis::Horizontal) {
        p.shape.cellsPerLine = countX;
        p.shape.columns = std::clamp(countX, 1, n);
        // Five children in 4 fixed rows go 2 to a line and fill only 3 lines, yet 4 rows are kept
        // for alignment and mirroring.
        p.shape.rows = g.constraint == Constraint::FixedRowCount ? std::min(countY, n) : CeilDiv(n, countX);
    } else {
        p.shape.cellsPerLine = countY;
        p.shape.rows = std::clamp(countY, 1, n);
        p.shape.columns = g.constraint == Constraint::FixedColumnCount ? std::min(countX, n) : CeilDiv(n, countY);
    }

    const Vec2 used(static_cast<float>(p.shape.columns) * g.cellSize.x +
                        static_cast<float>(p.shape.columns - 1) * g.spacing.x,
                    static_cast<float>(p.shape.rows) * g.cellSize.y +
                        static_cast<float>(p.shape.rows - 1) * g.spacing.y);
    // Relies on the order of Alignment, three values to a row: MiddleRight is 5, so 5 % 3 = 2
    // gives alignX 1 and 5 / 3 = 1 gives alignY 0.5.
    const int a = static_cast<int>(g.childAlignment);
    const float alignX = static_cast<float>(a % 3) * 0.5f, alignY = static_cast<float>(a / 3) * 0.5f;
    // Negative when the block overflows; a centred block then sticks out equally on both sides of
    // the padded area.
    const float surplusX = parentSize.x - used.x - g.padding.left - g.padding.right;
    const float surplusY = parentSize.y - used.y - g.padding.top - g.padding.bottom;
    p.start = Vec2(g.padding.left + surplusX * alignX, g.padding.top + surplusY * alignY);
    return p;
}

Rect CellAt(const UiGrid& g, const Rect& parent, const Placement& p, int index) {
    index = std::max(0, index);
    const int line = p.shape.cellsPerLine;
    int x, y;
    if (g.startAxis == StartAxis::Horizontal) {
        x = index % line;
        y = index / line;
    } else {
        x = index / line;
        y = index % line;
    }
    // Mirroring happens within the occupied block, not the parent, so the alignment found by Place
    // still holds.
    if (g.startCorner == Corner::UpperRight || g.startCorner == Corner::LowerRight) x = p.shape.columns - 1 - x;
    if (g.startCorner == Corner::LowerLeft || g.startCorner == Corner::LowerRight) y = p.shape.rows - 1 - y;
    const float fromLeft = p.start.x + static_cast<float>(x) * (g.cellSize.x + g.spacing.x);
    const float fromTop = p.start.y + static_cast<float>(y) * (g.cellSize.y + g.spacing.y);
    // The parent's top edge is position.y + size.y; the cell's own height comes off too because a
    // Rect is stored by its bottom edge.
    return Rect{Vec2(parent.position.x + fromLeft, parent.position.y + parent.size.y - fromTop - g.cellSize.y),
                g.cellSize};
}

}  // namespace

GridShape ComputeShape(const UiGrid& grid, Vec2 parentSize, int childCount) {
    return Place(grid, parentSize, childCount).shape;
}

Rect CellRect(const UiGrid& grid, const Rect& parent, int index, int childCount) {
    return CellAt(grid, parent, Place(grid, parent.size, childCount), index);
}

void ArrangeGrid(const UiGrid& grid, const Rect& parent, std::span<Rect> out) {
    const Placement p = Place(grid, parent.size, static_cast<int>(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = CellAt(grid, parent, p, static_cast<int>(i));
}

}  // namespace gulch::layout
