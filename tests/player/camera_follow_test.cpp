/*
 * Moves the player or a point of interest, runs frames, and compares the camera rig's position
 * with a fixed offset from what it looks at. While following, that offset is (0, 10, -10); at a
 * point of interest it is (0, 10, -15). The flight tests work on a timeline counted from
 * GotoTarget: hold, fly out, hold, fly back. While the flight runs, isTween is set on the player,
 * which is what makes the stick dead.
 */
#include "platform/input/input_system.h"
#include "town_fixture.h"

namespace gulch::test {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 0.02f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(Town, RigKeepsItsOffsetAndPitch) {
    ASSERT_NE(rig, nullptr);
    rig->updateType = CameraUpdateType::Fixed;
    player->GetTransform().SetPosition({5, 0, 5});
    Seconds(0.1f);
    ExpectNear(rig->GetTransform().Position(), {5, 10, -5}, 0.05f);
    ExpectNear(rig->GetTransform().EulerAngles(), {40, 0, 0}, 0.01f);
}

TEST_F(Town, ManualRigNeverMoves) {
    rig->updateType = CameraUpdateType::Manual;
    // Read before the player jumps, so any following at all would exceed the tiny tolerance below.
    Vec3 before = rig->GetTransform().Position();
    player->GetTransform().SetPosition({20, 0, 20});
    Seconds(0.5f);
    ExpectNear(rig->GetTransform().Position(), before, 1e-5f);
}

TEST_F(Town, SmoothRigLagsThenCatchesUp) {
    rig->useSmooth = true;
    Seconds(0.2f);
    player->GetTransform().SetPosition({6, 0, 0});
    // One single frame after a jump of 6 units. A rig without smoothing would already be at x = 6,
    // so a value between 0 and 5 shows that it has started but lags.
    Seconds(1.f / 60);
    float x = rig->GetTransform().Position().x;
    EXPECT_GT(x, 0.f);
    EXPECT_LT(x, 5.f);
    Seconds(2.f);
    ExpectNear(rig->GetTransform().Position(), {6, 10, -10}, 0.05f);
    ExpectNear(rig->GetTransform().EulerAngles(), {40, 0, 0}, 0.01f);
}

TEST_F(Town, GotoTargetFliesThereAndBackWhileTheStickIsFrozen) {
    SceneObject* poi = engine().CreateObject("PointOfInterest");
    poi->GetTransform().SetPosition({20, 0, 30});
    Seconds(0.1f);
    Vec3 start = rig->GetTransform().Position();
    float z0 = player->GetTransform().Position().z;
    rig->GotoTarget(&poi->GetTransform());
    // Scripted after the flight begins and held through it, so the player walks off as soon as the
    // flight ends. That is why the position check after the return allows 0.3.
    Input::Joystick().SetScripted(0, 1);
    Seconds(0.5f);  // holds still for 0.75 s
    ExpectNear(rig->GetTransform().Position(), start);
    Seconds(1.25f);  // t = 1.75: arrived
    ExpectNear(rig->GetTransform().Position(), {20, 10, 15});
    Seconds(0.75f);  // t = 2.5: still holding
    ExpectNear(rig->GetTransform().Position(), {20, 10, 15});
    EXPECT_TRUE(player->isTween);
    EXPECT_NEAR(player->GetTransform().Position().z, z0, 0.05f) << "the stick does nothing while flying";
    Seconds(1.3f);  // t = 3.8: back, and the stick works again
    EXPECT_FALSE(rig->isTween);
    EXPECT_FALSE(player->isTween);
    ExpectNear(rig->GetTransform().Position(), player->GetTransform().Position() + rig->followOffset, 0.3f);
    Seconds(0.5f);
    EXPECT_GT(player->GetTransform().Position().z, z0 + 0.5f);
    Input::Joystick().Release();
}

TEST_F(Town, ASecondGotoTargetRestartsTheFlight) {
    SceneObject* first = engine().CreateObject("First");
    first->GetTransform().SetPosition({20, 0, 30});
    SceneObject* second = engine().CreateObject("Second");
    second->GetTransform().SetPosition({-20, 0, 40});
    Seconds(0.1f);
    rig->GotoTarget(&first->GetTransform());
    Seconds(2.f);  // at the first point of interest
    rig->GotoTarget(&second->GetTransform());
    // The second flight is 1.9 s old here, and the first would be 3.9 s old. An end left over from
    // the first would already have cleared both flags.
    Seconds(1.9f);  // the first flight would have ended here
    EXPECT_TRUE(rig->isTween);
    EXPECT_TRUE(player->isTween) << "the first flight must not unfreeze the stick";
    ExpectNear(rig->GetTransform().Position(), {-20, 10, 25}, 0.05f);
    Seconds(2.f);  // 3.9 s into the second flight: over
    EXPECT_FALSE(rig->isTween);
    EXPECT_FALSE(player->isTween);
    ExpectNear(rig->GetTransform().Position(), player->GetTransform().Position() + rig->followOffset, 0.05f);
}

}  // namespace
}  // namespace gulch::test
