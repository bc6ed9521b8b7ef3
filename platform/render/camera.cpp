#include "platform/render/camera.h"

namespace gulch::render {

Mat4 ViewMatrix(const Camera& camera) {
    // The engine's axes are the left-handed kind (forward +z, right +x, up +y),
    // so view x follows Right() and view -z follows Forward(). This mirrors
    // GLM's right-handed world, which is why the GPU side treats clockwise
    // screen triangles as front faces.
    Vec3 r = Right(camera.rotation), u = Up(camera.rotation), f = Forward(camera.rotation);
    Mat4 view(1.f);
    for (int i = 0; i < 3; ++i) {
        view[i][0] = r[i];
        view[i][1] = u[i];
        view[i][2] = -f[i];
    }
    view[3][0] = -glm::dot(r, camera.position);
    view[3][1] = -glm::dot(u, camera.position);
    view[3][2] = glm::dot(f, camera.position);
    return view;
}

Mat4 ProjectionMatrix(const Camera& camera, float aspect) {
    if (!(aspect > 0)) aspect = 1;
    float nearPlane = camera.nearPlane > 1e-4f ? camera.nearPlane : 1e-4f;
    float farPlane = camera.farPlane > nearPlane ? camera.farPlane : nearPlane + 1.f;
    return glm::perspective(camera.fovY * kDeg2Rad, aspect, nearPlane, farPlane);
}

Mat4 ViewProjection(const Camera& camera, Vec2 targetSize) {
    float aspect = targetSize.y > 0 ? targetSize.x / targetSize.y : 1.f;
    return ProjectionMatrix(camera, aspect) * ViewMatrix(camera);
}

Vec3 WorldToScreen(const Camera& camera, Vec2 targetSize, const Vec3& world) {
    Vec4 clip = ViewProjection(camera, targetSize) * Vec4(world, 1.f);
    float depth = glm::dot(world - camera.position, Forward(camera.rotation));
    float w = clip.w;
    // A point on the camera plane has no projection; push it far off screen.
    if (std::abs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    Vec2 ndc = Vec2(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * targetSize.x, (ndc.y * 0.5f + 0.5f) * targetSize.y, depth};
}

Ray ScreenToRay(const Camera& camera, Vec2 targetSize, Vec2 screen) {
    Mat4 inv = glm::inverse(ViewProjection(camera, targetSize));
    Vec2 ndc{targetSize.x > 0 ? screen.x / targetSize.x * 2.f - 1.f : 0.f,
             targetSize.y > 0 ? screen.y / targetSize.y * 2.f - 1.f : 0.f};
    Vec4 nearPoint = inv * Vec4(ndc, -1.f, 1.f);
    Vec4 farPoint = inv * Vec4(ndc, 1.f, 1.f);
    Vec3 a = Vec3(nearPoint) / nearPoint.w;
    Vec3 b = Vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

}  // namespace gulch::render
