#pragma once
// Camera: a perspective view from its transform (looking along +z). Headless
// code projects with it (pop-ups and money images follow world points); the
// renderer draws from the main camera (tag "MainCamera").
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace gulch {

class Camera : public Behaviour {
    GULCH_OBJECT(Camera, Behaviour)
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500.f;
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1};
    // Size of the target in pixels; the window or offscreen target sets it.
    Vec2 pixelSize{1080, 1920};

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // Pixels from the bottom-left corner, z = distance in front of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // A ray from the camera through a pixel (bottom-left origin).
    void ScreenPointToRay(const Vec2& pixel, Vec3& origin, Vec3& direction) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    // With one camera in the world (the game's case) this is one look-up in the
    // list of enabled cameras, not a walk of the scene.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::size_t slot_ = 0;  // index in the list of enabled cameras
};

}  // namespace gulch
