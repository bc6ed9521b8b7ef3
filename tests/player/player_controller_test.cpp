/*
 * Drives the player with a scripted stick and checks direction, speed, heading and vertical
 * velocity. Input is either a scenario script passed to Run or a direct SetScripted call followed
 * by single steps, which lets a test look at each frame. Headings are in degrees from +z towards
 * +x, so stick (1, 0) means 90 and stick (0, 1) means 0.
 */
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "frame/constants.h"
#include "town_fixture.h"

namespace gulch::test {
namespace {

TEST_F(Town, AnyDeflectionGivesFullSpeedAlongTheStick) {
    ASSERT_NE(player, nullptr);
    auto r = Run("stick 0.1 0\nstep 1.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // The stick gives 0.1, but the stored direction has length 1: only the direction of the stick
    // counts, not how far it is pushed.
    EXPECT_NEAR(player->_inputDir.x, 1.f, 1e-6);
    EXPECT_NEAR(player->_inputDir.y, 0.f, 1e-6);
    EXPECT_NEAR(player->_currentSpeed, player->moveSpeed.Value(), 1e-3);
    EXPECT_NEAR(player->Heading(), 90.f, 0.5f);
    EXPECT_GT(player->GetTransform().Position().x, 5.f);
}

TEST_F(Town, ReleaseSlowsSmoothlyAndKeepsTheHeading) {
    ASSERT_EQ(Run("stick 1 1\nstep 1\nrelease\n").exitCode, 0);
    float heading = player->Heading();
    float speed = player->_currentSpeed;
    std::vector<float> speeds;
    for (int i = 0; i < 60; ++i) {
        engine().Step(1.f / 60);
        speeds.push_back(player->_currentSpeed);
    }
    // Starts at 1 because each speed is compared with the one before it. The small slack absorbs
    // rounding.
    for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_LE(speeds[i], speeds[i - 1] + 1e-6f);
    EXPECT_LT(speeds[2], speed);
    EXPECT_GT(speeds[2], 0.f) << "smoothly, not at once";
    EXPECT_NEAR(speeds.back(), 0.f, 1e-3);
    EXPECT_NEAR(player->Heading(), heading, 1e-3);
    EXPECT_LT(player->GetFloat(AnimatorParams::Movement), 0.05f) << "the movement animation falls too";
}

TEST_F(Town, TurnsTheShortWayThroughZero) {
    player->GetTransform().SetEulerAngles({0, 350, 0});
    // Sine and cosine of 10 degrees point the stick at heading 10. From 350 that is 20 degrees
    // upwards through 0, against 340 the other way.
    Input::Joystick().SetScripted(std::sin(10 * kDeg2Rad), std::cos(10 * kDeg2Rad));
    float prev = 350;
    for (int i = 0; i < 90; ++i) {
        engine().Step(1.f / 60);
        float h = player->Heading();
        // A signed difference that copes with the wrap: from 359 to 1 it gives +2, not -358.
        float step = DeltaAngle(prev, h);
        EXPECT_GE(step, -1e-3f) << "never turns the long way";
        prev = h;
    }
    EXPECT_NEAR(DeltaAngle(player->Heading(), 10.f), 0.f, 0.5f);
    Input::Joystick().Release();
}

TEST_F(Town, TweenFreezesTheStick) {
    player->isTween = true;
    float z0 = player->GetTransform().Position().z;
    ASSERT_EQ(Run("stick 0 1\nstep 1\n").exitCode, 0);
    // The direction itself is zero, so the freeze acts on the input and not just on the resulting
    // speed.
    EXPECT_EQ(player->_inputDir, Vec2(0.f));
    EXPECT_NEAR(player->_currentSpeed, 0.f, 1e-6);
    EXPECT_NEAR(player->GetTransform().Position().z, z0, 0.01f);
}

// The vertical speed is gravity itself on every physics step, also while walking.
class GravityProbe : public Behaviour {
    GULCH_OBJECT(GravityProbe, Behaviour)
public:
    std::vector<float> seen;
    void FixedUpdate() override {
        if (auto* rb = GetComponent<Rigidbody>()) seen.push_back(rb->velocity.y);
    }
};

TEST_F(Town, VerticalVelocityIsGravityEveryStep) {
    // Runs after PlayerController in each step (created later, same order).
    auto* probe = player->GetSceneObject().AddComponent<GravityProbe>();
    ASSERT_EQ(Run("stick 0 1\nstep 0.5\n").exitCode, 0);
    // Without this, a probe that was never called would leave the list empty and the loop below
    // would pass.
    ASSERT_GT(probe->seen.size(), 20u);
    for (float v : probe->seen) EXPECT_FLOAT_EQ(v, Physics::Gravity().y);
}

}  // namespace

GULCH_DEFINE(GravityProbe) {}

}  // namespace gulch::test
