#pragma once
// Perspective camera as pure math: no context needed, so headless code (UI
// projection, picking, tests) uses the same numbers as the GPU.
// The camera looks along its rotation's +z; screen space is pixels with the
// origin at the bottom-left corner of the target, y up.
#include "platform/core/math.h"

namespace gulch::render {

struct Camera {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fovY = 60.f;        // vertical field of view, degrees
    float nearPlane = 0.3f;
    float farPlane = 500.f;
};

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
};

// World-to-view matrix (right-handed view space, camera looking down view -z).
Mat4 ViewMatrix(const Camera& camera);
// Projection for a target of the given aspect (width / height) to GL clip space.
Mat4 ProjectionMatrix(const Camera& camera, float aspect);
Mat4 ViewProjection(const Camera& camera, Vec2 targetSize);

// Screen position of a world point: x, y in pixels, z = distance in front of the
// camera along its forward axis (negative when the point is behind it).
Vec3 WorldToScreen(const Camera& camera, Vec2 targetSize, const Vec3& world);
// Ray from the camera's near plane through a screen pixel position.
Ray ScreenToRay(const Camera& camera, Vec2 targetSize, Vec2 screen);

}  // namespace gulch::render
