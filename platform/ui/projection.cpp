/*
 * Carries a world point onto a canvas, by scaling camera pixels to screen pixels for an overlay
 * and by a line-plane intersection otherwise.
 */
#include "platform/ui/projection.h"

#include "platform/ui/screen.h"

#include <cmath>

namespace gulch::ui {

Vec3 WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, const Vec3& world) {
    if (canvas.IsOverlay()) {
        Vec3 s = camera.WorldToScreenPoint(world);
        Vec2 px = Vec2(s) * ScreenSize() / camera.pixelSize;
        return {px.x, px.y, 0.f};
    }
    const Transform& ct = canvas.GetTransform();
    Vec3 from = camera.GetTransform().Position();
    Vec3 dir = world - from;
    Vec3 normal = ct.Forward();
    float denom = glm::dot(normal, dir);
    if (std::abs(denom) < 1e-9f) return world;  // looking along the canvas: no better point
    // With the camera at z = 0, the canvas at z = 10 and the point at z = 5, t is 2.
    float t = glm::dot(normal, ct.Position() - from) / denom;
    return from + t * dir;
}

}  // namespace gulch::ui
