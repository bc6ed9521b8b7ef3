#include "platform/render/camera.h"

#include <gtest/gtest.h>

namespace gulch::render {
namespace {

const Vec2 kTarget{320, 240};

Camera LookingAt(Vec3 position, Vec3 target) {
    Camera c;
    c.position = position;
    c.rotation = QuatLookRotation(target - position);
    return c;
}

TEST(CameraTest, ScreenAxesFollowTheCameraRightAndUp) {
    Camera cam;  // at the origin, facing +z
    Vec3 centre = WorldToScreen(cam, kTarget, {0, 0, 10});
    EXPECT_NEAR(centre.x, 160, 1e-3);
    EXPECT_NEAR(centre.y, 120, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // The engine's right is +x: it must land right of centre, and up above it.
    EXPECT_GT(WorldToScreen(cam, kTarget, {2, 0, 10}).x, 160);
    EXPECT_GT(WorldToScreen(cam, kTarget, {0, 2, 10}).y, 120);
    EXPECT_LT(WorldToScreen(cam, kTarget, {0, 0, -5}).z, 0);

    // Turned to face +x, the old forward (+z) is now on its left.
    cam.rotation = QuatFromEuler({0, 90, 0});
    EXPECT_NEAR(WorldToScreen(cam, kTarget, {10, 0, 0}).x, 160, 1e-3);
    EXPECT_LT(WorldToScreen(cam, kTarget, {10, 0, 3}).x, 160);
}

TEST(CameraTest, VerticalFieldOfViewSpansTheTargetHeight) {
    Camera cam;
    cam.fovY = 90;
    // At 90° a point 10 ahead and 10 up sits on the top edge, whatever the aspect.
    EXPECT_NEAR(WorldToScreen(cam, kTarget, {0, 10, 10}).y, 240, 1e-2);
    EXPECT_NEAR(WorldToScreen(cam, {100, 400}, {0, -10, 10}).y, 0, 1e-2);
}

TEST(CameraTest, ScreenToRayPassesThroughTheProjectedPoint) {
    const Camera cams[] = {LookingAt({0, 8, -10}, {0, 0, 0}), LookingAt({5, 3, 5}, {-2, 0, 1}),
                           LookingAt({0, 20, 0.1f}, {0, 0, 0})};
    const Vec3 points[] = {{0, 0, 0}, {3, 1, -2}, {-4, 0.5f, 2}};
    for (const Camera& cam : cams) {
        for (Vec3 p : points) {
            Vec3 s = WorldToScreen(cam, kTarget, p);
            ASSERT_GT(s.z, 0);
            Ray ray = ScreenToRay(cam, kTarget, {s.x, s.y});
            Vec3 toPoint = p - ray.origin;
            float along = glm::dot(toPoint, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_LT(glm::length(toPoint - ray.direction * along), 1e-3f) << p.x << "," << p.y << "," << p.z;
            EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace gulch::render
