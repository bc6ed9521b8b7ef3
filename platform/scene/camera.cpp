#include "platform/scene/camera.h"

#include "platform/core/slot_list.h"
#include "platform/scene/engine.h"

#include <vector>

namespace gulch {

GULCH_DEFINE(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClip", &Camera::nearClip);
    t.Field("farClip", &Camera::farClip);
    t.Field("backgroundColor", &Camera::backgroundColor);
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Our cameras look along +z with +x on the right; GL's view space looks
    // along -z, so only z flips.
    Mat4 world = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    float aspect = pixelSize.y > 0 ? pixelSize.x / pixelSize.y : 1.f;
    return glm::perspective(fieldOfView * kDeg2Rad, aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 clip = ProjectionMatrix() * ViewMatrix() * Vec4(world, 1);
    float w = clip.w != 0 ? clip.w : 1e-6f;
    Vec3 ndc = Vec3(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * pixelSize.x, (ndc.y * 0.5f + 0.5f) * pixelSize.y, clip.w};
}

void Camera::ScreenPointToRay(const Vec2& pixel, Vec3& origin, Vec3& direction) const {
    Vec2 ndc{pixel.x / pixelSize.x * 2 - 1, pixel.y / pixelSize.y * 2 - 1};
    Mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
    origin = Vec3(a) / a.w;
    direction = glm::normalize(Vec3(b) / b.w - origin);
}

namespace {
// Cameras between their enabling and disabling calls (every engine's: there is
// one at a time, and destruction disables).
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

void Camera::OnEnable() { SlotListAdd(Enabled(), *this, &Camera::slot_); }
void Camera::OnDisable() { SlotListRemove(Enabled(), *this, &Camera::slot_); }

Camera* Camera::Main() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    // One camera: it is the answer. Several: the first in scene order, as below.
    if (Enabled().size() == 1 && Enabled().front()->IsEnabled()) return Enabled().front();
    Camera* first = nullptr;
    for (Camera* c : e->FindObjectsOfType<Camera>()) {
        if (!c->IsEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace gulch
