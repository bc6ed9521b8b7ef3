#pragma once
// Inside the UI module: what the walks over a canvas tree carry from parent
// to child (drawing, hit testing), and pointer-to-element conversion with a
// known camera.
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"

namespace gulch::ui::detail {

struct WalkState {
    float alpha = 1.f;
    bool blocksRaycasts = true;
    bool clip = false;
    layout::Rect clipRect;  // screen pixels
};

// The state at a root canvas: the groups above the canvas applied.
WalkState CanvasStart(const Canvas& canvas);
// The state of `o`'s subtree: its canvas group and mask applied to its parent's state.
WalkState Enter(const SceneObject& o, const WalkState& parent, bool overlay);
// The same with the object's UI components already found.
struct Parts;
WalkState Enter(const Parts& parts, const WalkState& parent, bool overlay);

// ScreenToLocalPoint with the canvas kind and camera already known.
bool ScreenToLocal(const RectTransform& rect, Vec2 screen, const Camera* camera, bool overlay, Vec2& local);

}  // namespace gulch::ui::detail
