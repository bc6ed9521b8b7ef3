#include "physics_fixture.h"

#include <cmath>

namespace gulch::physics::test {
namespace {

// A character as the player controller drives it: velocity set every step
// with gravity as the vertical speed, rotation frozen.
struct Character {
    BodyId body;
    ColliderId capsule;
};

Character MakeCharacter(World& w, const Vec3& at) {
    BodyDesc b;
    b.pose.position = at;
    b.freezeRotation = true;
    Character c;
    c.body = w.CreateBody(b);
    ColliderDesc d;
    d.shape = Shape::Capsule(Vec3(0.f, 1.f, 0.f), 0.5f, 2.f);
    d.pose.position = at;
    d.body = c.body;
    c.capsule = w.CreateCollider(d);
    return c;
}

TEST(Bodies, CharacterIsStoppedByABuildingSlidesAlongItAndStaysOnTheGround) {
    World w;
    StaticBox(w, Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));  // ground, top at y = 0
    StaticBox(w, Vec3(3.f, 2.f, 0.f), Vec3(2.f, 4.f, 6.f));     // building, face at x = 2
    const Character c = MakeCharacter(w, Vec3(0.f));
    const float g = w.Gravity().y;

    float lowest = 0.f;
    for (int i = 0; i < 100; ++i) {
        w.SetVelocity(c.body, Vec3(4.f, g, 0.f));
        w.Step(0.02f);
        lowest = std::min(lowest, w.GetBodyPose(c.body).position.y);
    }
    BodyPose p = w.GetBodyPose(c.body);
    EXPECT_NEAR(p.position.x, 1.5f, 0.05f);  // capsule radius off the face
    EXPECT_NEAR(p.position.y, 0.f, 0.05f);
    EXPECT_GT(lowest, -0.05f);
    EXPECT_NEAR(std::abs(p.rotation.w), 1.f, 1e-4f);

    // Pushing diagonally into the wall slides along it at the tangential speed.
    for (int i = 0; i < 25; ++i) {
        w.SetVelocity(c.body, Vec3(4.f, g, 4.f));
        w.Step(0.02f);
    }
    p = w.GetBodyPose(c.body);
    EXPECT_NEAR(p.position.x, 1.5f, 0.05f);
    EXPECT_NEAR(p.position.z, 2.f, 0.1f);
    EXPECT_NEAR(p.position.y, 0.f, 0.05f);
    // The collider's pose follows the body for the binding to read back.
    EXPECT_NEAR(w.GetPose(c.capsule).position.z, p.position.z, 1e-5f);
    EXPECT_NEAR(w.GetBounds(c.capsule).center.y, 1.f, 0.05f);
}

TEST(Bodies, GravityIsPerWorldAndPerBody) {
    World w;
    EXPECT_EQ(w.Gravity(), Vec3(0.f, -9.81f, 0.f));
    BodyDesc d;
    d.pose.position = Vec3(0.f, 10.f, 0.f);
    const BodyId falling = w.CreateBody(d);
    d.useGravity = false;
    const BodyId floating = w.CreateBody(d);
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_NEAR(w.GetBodyPose(falling).position.y, 10.f - 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(w.Velocity(falling).y, -9.81f, 0.01f);
    EXPECT_EQ(w.GetBodyPose(floating).position.y, 10.f);

    w.SetGravity(Vec3(0.f, -2.f, 0.f));
    EXPECT_EQ(w.Gravity(), Vec3(0.f, -2.f, 0.f));
    w.SetVelocity(falling, Vec3(0.f));
    w.SetUseGravity(floating, true);
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_NEAR(w.Velocity(falling).y, -2.f, 0.01f);
    EXPECT_NEAR(w.Velocity(floating).y, -2.f, 0.01f);
}

TEST(Bodies, KinematicBodyFollowsItsPoseAndCarriesOffsetColliders) {
    World w;
    BodyDesc bd;
    bd.kinematic = true;
    const BodyId body = w.CreateBody(bd);
    ColliderDesc d;
    d.shape = Shape::Box(Vec3(0.f), Vec3(1.f));
    d.pose.position = Vec3(1.f, 0.f, 0.f);
    d.body = body;
    const ColliderId arm = w.CreateCollider(d);
    w.Step(0.02f);

    const Quat yaw90 = QuatFromEuler(Vec3(0.f, 90.f, 0.f));
    w.SetBodyPose(body, {Vec3(0.f, 5.f, 0.f), yaw90});
    w.SetVelocity(body, Vec3(100.f, 0.f, 0.f));  // ignored: kinematic
    for (int i = 0; i < 10; ++i) w.Step(0.02f);
    EXPECT_NEAR(glm::distance(w.GetBodyPose(body).position, Vec3(0.f, 5.f, 0.f)), 0.f, 1e-5f);
    // +x of the body's frame now points along world -z.
    EXPECT_NEAR(glm::distance(w.GetPose(arm).position, Vec3(0.f, 5.f, -1.f)), 0.f, 1e-5f);
    EXPECT_EQ(w.OverlapSphere(Vec3(0.f, 5.f, -1.f), 0.1f), (std::vector<ColliderId>{arm}));
    EXPECT_TRUE(w.OverlapSphere(Vec3(1.f, 0.f, 0.f), 0.1f).empty());

    // Made dynamic, it falls.
    w.SetKinematic(body, false);
    for (int i = 0; i < 10; ++i) w.Step(0.02f);
    EXPECT_LT(w.GetBodyPose(body).position.y, 4.9f);
}

}  // namespace
}  // namespace gulch::physics::test
