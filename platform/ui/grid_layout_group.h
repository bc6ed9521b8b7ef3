#pragma once
// GridLayoutGroup: arranges the active children of a UI element in a grid of
// fixed cells (platform/layout/ui_grid.h has the rules). Each layout pass
// gives every child point anchors at the parent's top-left, the cell size and
// the cell's place. ContentSizeFitter sizes an element to the block its grid
// needs (a scroll view's content growing with its rows).
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enums.h"

namespace gulch {

struct RectOffset {
    GULCH_RECORD(RectOffset)
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

class GridLayoutGroup : public Behaviour {
    GULCH_OBJECT(GridLayoutGroup, Behaviour)
public:
    Vec2 cellSize{100.f, 100.f};
    Vec2 spacing{0.f};
    RectOffset padding;
    layout::Corner startCorner = layout::Corner::UpperLeft;
    layout::StartAxis startAxis = layout::StartAxis::Horizontal;
    layout::Constraint constraint = layout::Constraint::Flexible;
    static constexpr int kMaxConstraintCount = 1000;
    int constraintCount = 2;  // columns or rows the constraint fixes [Limit: 0..kMaxConstraintCount]
    layout::Alignment childAlignment = layout::Alignment::UpperLeft;

    layout::UiGrid Grid() const;
    // Arranges the children now (a forced refresh); the layout pass calls it every frame.
    void Arrange();
    // Width and height the grid needs for its active children at the current width.
    Vec2 PreferredSize() const;
};

class ContentSizeFitter : public Behaviour {
    GULCH_OBJECT(ContentSizeFitter, Behaviour)
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    // Resizes the element to its grid's preferred size on the chosen axes.
    void Fit();
};

}  // namespace gulch
