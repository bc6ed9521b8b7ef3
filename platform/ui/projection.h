#pragma once
// Between the 3D world, the screen and UI elements.
#include "platform/scene/camera.h"
#include "platform/ui/canvas.h"

namespace gulch::ui {

// Where a UI element of `canvas` goes (its Transform::SetPosition) to appear
// over `world` as `camera` sees it: for an overlay canvas the screen pixel with
// z = 0; for a world-space canvas the point of the canvas's plane on the line
// from the camera to `world`. Pop-ups and money images start there.
// A point behind the camera comes out mirrored: check
// camera.WorldToScreenPoint(world).z > 0 when that matters.
Vec3 WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, const Vec3& world);

// The point of `rect`'s plane under a screen pixel, in the element's own
// space (origin at its pivot). False when the plane is edge-on, behind the
// camera, or the element has no size to invert.
bool ScreenToLocalPoint(const RectTransform& rect, Vec2 screen, Vec2& local);

// A screen pixel of the UI in the pixels of `camera` (they differ when the
// camera renders to a target of another size).
Vec2 ScreenToCameraPixels(const Camera& camera, Vec2 screen);

}  // namespace gulch::ui
