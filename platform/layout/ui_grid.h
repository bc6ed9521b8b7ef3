#pragma once
// UI grid: the rectangle of the i-th child of a grid-arranged UI element, as a
// grid layout group computes it (fixed cell size, spacing, padding, a start
// corner and axis, an optional fixed column or row count, and the alignment of
// the whole block inside the parent). Pure arithmetic; no scene types.
//
// Rectangles are in the UI's screen convention: position is the bottom-left
// corner, y grows upwards. "Upper" therefore means larger y.
#include <span>

#include "platform/core/math.h"

namespace gulch::layout {

struct Rect {
    Vec2 position{0.f};  // bottom-left corner
    Vec2 size{0.f};
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Padding {
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
// Which way consecutive children go first: along a row, or down a column.
enum class StartAxis { Horizontal, Vertical };
enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct UiGrid {
    Vec2 cellSize{100.f, 100.f};
    Vec2 spacing{0.f};
    Padding padding;
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // columns or rows for the fixed constraints; below 1 counts as 1
    Alignment childAlignment = Alignment::UpperLeft;
};

// The grid's occupied block for a number of children.
struct GridShape {
    int columns = 0;        // columns the children occupy (at least 1)
    int rows = 0;           // rows they occupy (at least 1)
    int cellsPerLine = 1;   // children per line along the start axis
};

// How many columns and rows `childCount` children take in a parent of `parentSize`.
// A flexible grid fits as many cells per line as the padded width (or height,
// for a vertical start axis) holds, at least one; lines are added as needed,
// past the parent's edge if the children do not fit.
GridShape ComputeShape(const UiGrid& grid, Vec2 parentSize, int childCount);

// Rectangle of child `index` of `childCount` inside `parent`.
Rect CellRect(const UiGrid& grid, const Rect& parent, int index, int childCount);

// Rectangles of all children at once: out.size() is the child count.
void ArrangeGrid(const UiGrid& grid, const Rect& parent, std::span<Rect> out);

}  // namespace gulch::layout
