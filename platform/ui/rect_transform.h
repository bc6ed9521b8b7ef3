#pragma once
// RectTransform: the rectangle of a UI element, next to its object's Transform.
//
// Coordinates. Every element's rectangle is measured in its own units, with
// the origin at its pivot; the Transform's local position is where that pivot
// sits in the parent's rectangle (origin at the parent's pivot). The anchored
// position is the pivot's offset from the anchor reference point — the point
// between the anchors, interpolated by the pivot — so it is the local position
// minus a constant that depends only on the parent's size and the anchors:
// moving the Transform (a position tween) moves the element on screen by the
// same amount. With centred anchors inside a centred parent the two are equal.
//
// Overlay canvases keep their root Transform at (0, 0) with a scale equal to
// the scaler's factor and a bottom-left pivot, so for every element of a
// screen-overlay canvas Transform::Position() is its pivot in screen pixels
// (bottom-left origin, y up) and SetPosition(screenPoint) puts it there.
//
// A position given to the Transform before the element's creation call (scene
// files, fresh templates) is read as the anchored position. When a parent's
// size or the anchors change later (a screen resize, a layout pass), the local
// position follows so that the anchored position is kept.
#include "platform/layout/ui_grid.h"
#include "platform/scene/engine.h"

namespace gulch {

class Canvas;

class RectTransform : public Behaviour {
    GULCH_OBJECT(RectTransform, Behaviour)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Size beyond the span between the anchors (the whole size for point anchors).
    Vec2 sizeDelta{100.f, 100.f};
    // The anchor reference the local position was last measured from; kept by
    // the element itself and copied with it, so copies keep their placement.
    Vec2 anchorReference{0.f};
    bool anchorReferenceSet = false;

    // The pivot's offset from the anchor reference point, in the parent's units.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // These keep the anchored position.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);

    // Width and height in the element's own units.
    Vec2 Size() const;
    // Changes sizeDelta so that Size() becomes `size`.
    void SetSize(Vec2 size);
    // The rectangle in its own space (origin at the pivot).
    layout::Rect LocalRect() const;
    // The rectangle in the parent's space (origin at the parent's pivot).
    layout::Rect Rect() const;
    // Moves and sizes the element so Rect() becomes `r`; anchors and pivot stay.
    void SetRect(const layout::Rect& r);
    // Corners in world space (screen pixels for overlay canvases): bottom-left,
    // bottom-right, top-right, top-left.
    void GetWorldCorners(Vec3 out[4]) const;
    // Axis-aligned bounds in screen pixels. Elements of world-space canvases
    // are projected through the canvas's camera (empty without one).
    layout::Rect ScreenRect() const;

    // The RectTransform of the parent object, if it has one.
    RectTransform* ParentRect() const;
    // The outermost canvas above (or on) this element; nullptr outside canvases.
    Canvas* RootCanvas() const;

    // Re-measures the local position against the current anchor reference
    // (the layout pass calls it; see the header comment).
    void Remeasure();
    // The same, for walks that already know the parent's local rectangle
    // (null: the parent has no RectTransform); it saves climbing the ancestors for their sizes.
    void Remeasure(const layout::Rect* parentLocal);
    // Size() and LocalRect() given the parent's size (null: no parent RectTransform).
    Vec2 SizeIn(const Vec2* parentSize) const {
        return parentSize ? *parentSize * (anchorMax - anchorMin) + sizeDelta : sizeDelta;
    }
    layout::Rect LocalRectIn(const Vec2* parentSize) const {
        Vec2 size = SizeIn(parentSize);
        return {-pivot * size, size};
    }

    void Awake() override;

private:
    Vec2 LiveAnchorReference() const;
    Vec2 AnchorReferenceIn(const layout::Rect* parentLocal) const;
    void ShiftLocal(Vec2 delta);
    void MarkMeasured(Vec2 reference);
    // Which parent the reference was measured in: copies and re-parented
    // elements re-measure without moving.
    ObjectId measuredParent_{};
    bool measured_ = false;
};

namespace ui {
// Point-in-rectangle test, edges included.
bool Contains(const layout::Rect& r, Vec2 p);
// Overlap of two rectangles (zero size when they do not overlap).
layout::Rect Intersect(const layout::Rect& a, const layout::Rect& b);
// The RectTransform on `o`, added when missing.
RectTransform& EnsureRect(SceneObject& o);
}  // namespace ui

}  // namespace gulch
