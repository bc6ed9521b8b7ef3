#pragma once
// ScrollRect: a viewport over a larger content rectangle, moved by dragging.
// The content never leaves a gap at the viewport's edges: when it is smaller
// than the viewport it stays at the top-left. Put a RectMask2D on the viewport
// to clip the content.
#include "platform/scene/callback_list.h"
#include "platform/ui/selectable.h"

namespace gulch {

class ScrollRect : public Behaviour, public PointerHandler {
    GULCH_OBJECT(ScrollRect, Behaviour)
public:
    Ref<RectTransform> content;
    // Empty: its own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Called with the normalized position after a drag or a set.
    TypedCallbackList<Vec2> onValueChanged;

    // 0..1 per axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.
    // An axis whose content fits in the viewport reads 0.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 n);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    // Pulls the content back inside the limits (after content size changes).
    void Clamp();

    bool HandlesDrag() const override;
    void OnDrag(const PointerEvent& e) override;

private:
    RectTransform* ViewportRect() const;
    // Content bounds in the viewport's own space.
    bool ContentBounds(layout::Rect& out) const;
    // Moves the content by `delta` measured in the viewport's space.
    void MoveContent(Vec2 delta);
};

}  // namespace gulch
