#pragma once
// Canvas: the root of a UI tree. A screen-overlay canvas covers the screen
// (its root sits at (0, 0) scaled by its scaler's factor, see rect_transform.h);
// a world-space canvas is placed in the world by its Transform and sized by its
// RectTransform (canvas units × the Transform's scale = metres).
// Canvases draw and take pointers in order of sortingOrder, world-space ones
// below every overlay; a canvas inside another canvas is part of the outer one.
#include "platform/scene/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enums.h"

#include <memory>
#include <vector>

namespace gulch {

class CanvasScaler;
namespace ui::detail {
class CanvasTree;
}

class Canvas : public Behaviour {
    GULCH_OBJECT(Canvas, Behaviour)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Projects a world-space canvas for pointers and screen rectangles;
    // empty means the main camera.
    Ref<Camera> worldCamera;

    // Canvas units to screen pixels: the scaler's factor for overlays, else 1.
    float ScaleFactor() const;
    bool IsOverlay() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
    // No canvas above this one.
    bool IsRootCanvas() const;
    // The camera a world-space canvas is seen through (nullptr for overlays or when none exists).
    Camera* EventCamera() const;
    // Places an overlay canvas over the current screen; does nothing for world-space ones.
    void Drive();

    // Its elements in walk order, for the layout pass and the draw list.
    ui::detail::CanvasTree& Tree();

    Canvas();
    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<ui::detail::CanvasTree> tree_;
};

class CanvasScaler : public Behaviour {
    GULCH_OBJECT(CanvasScaler, Behaviour)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.f;  // ConstantPixelSize
    Vec2 referenceResolution{1080.f, 1920.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.f;  // 0 = width, 1 = height (MatchWidthOrHeight)

    // Screen pixels per canvas unit on a screen of `screen` pixels.
    float ScaleFor(Vec2 screen) const;
};

namespace ui {
// Enabled root canvases of the current engine in drawing order (world-space
// ones first, then by sortingOrder, ties in the order they were enabled).
// The vector is reused: valid until the next call.
const std::vector<Canvas*>& SortedCanvases();
}  // namespace ui

}  // namespace gulch
