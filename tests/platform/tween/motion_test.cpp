/*
 * Checks where motion tweens are on the way and where they finish: easing curves, jumps, punches,
 * shakes, rotations and the tween::hash calls. Most tests set up a transform, start a tween, step
 * a known time and compare with a position or rotation worked out by hand. Several of the end
 * checks are exact, because a tween has to write its final value rather than come close to it.
 */
#include "platform/tween/hash_tween.h"
#include "tween_fixture.h"

#include <cmath>

namespace gulch::test {
namespace {

using tween::RotateMode;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Ease::Count ends the loop, so a curve added before it is tested too, provided the values
    // stay numbered from 0 without gaps.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(tween::EaseName(e));
        EXPECT_NEAR(tween::Evaluate(e, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(tween::Evaluate(e, 1.f), 1.f, 1e-6f);
    }
}

TEST(Easing, KnownMidpoints) {
    // The values follow from the usual formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, InExpo
    // at 0.5 is 2^-5 = 1/32, and OutBounce first touches 1 at 1/2.75.
    const struct {
        Ease ease;
        float t, value;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},     {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},  {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f}, {Ease::InExpo, 0.5f, 1.f / 32.f}, {Ease::OutCirc, 0.f, 0.f},
    };
    for (const auto& c : cases) EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.value, 1e-5f) << tween::EaseName(c.ease);
    EXPECT_LT(tween::Evaluate(Ease::InBack, 0.2f), 0.f) << "back curves overshoot";
    EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.8f), 1.f);
}

TEST_F(TweenTest, JumpsPeakAtTheirPowerAndLandOnTheEnd) {
    const struct {
        int jumps;
        // The second shares its time between the jumps, so with two jumps each takes 0.5 s and the
        // first peak comes at 0.25 s.
        float peakAt;  // seconds
    } cases[] = {{1, 0.5f}, {2, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jumps);
        Transform& t = MakeTransform();
        t.SetLocalPosition({0, 0, 0});
        bool landed = false;
        Tween::LocalJump(t, {4, 1, 0}, 2.f, c.jumps, 1.f).SetEase(Ease::Linear).OnComplete([&] { landed = true; });
        // Rounding keeps a quotient just under 5 from being cut to 4 frames, which would miss the
        // peak.
        const int peakFrames = static_cast<int>(std::lround(c.peakAt / 0.05f));
        Frames(peakFrames, 0.05f);
        // The arc's height of 2 is added to a steady rise towards the end: one jump is at (2, 2.5,
        // 0) after 0.5 s, two jumps are at (1, 2.25, 0) after 0.25 s.
        ExpectNear(t.LocalPosition(), Vec3(4 * c.peakAt, c.peakAt + 2.f, 0), 1e-3f);
        Frames(20 - peakFrames, 0.05f);
        EXPECT_TRUE(landed);
        ExpectNear(t.LocalPosition(), {4, 1, 0}, 0);
    }
}

TEST_F(TweenTest, WorldJumpUnderAMovedParent) {
    Transform& parent = MakeTransform("parent");
    parent.SetPosition({10, 0, 0});
    Transform& t = engine.CreateObject("item", &parent)->GetTransform();
    Tween::Jump(t, {0, 0, 0}, 3.f, 1, 0.5f);
    Frames(5);
    // Jump takes a world position, so under a parent at x = 10 the item's local x has to end at
    // -10.
    ExpectNear(t.Position(), {0, 0, 0});
    ExpectNear(t.LocalPosition(), {-10, 0, 0});
}

TEST_F(TweenTest, PunchAndShakeReturnToTheOriginalScale) {
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind ? "shake" : "punch");
        Transform& t = MakeTransform();
        t.SetLocalScale({1, 2, 1});
        if (kind) Tween::ShakeScale(t, 0.4f, {0.125f, 0.125f, 0});
        else Tween::PunchScale(t, {0, 0.15f, 0}, 0.4f, 10, 1.f);
        float biggest = 0;
        // Seven steps reach 0.35 s of the 0.4 s effect. The largest offset is kept because the
        // scale may swing through its rest value at any single frame.
        for (int i = 0; i < 7; ++i) {
            engine.Step(0.05f);
            biggest = std::max(biggest, glm::length(t.LocalScale() - Vec3(1, 2, 1)));
        }
        EXPECT_GT(biggest, 0.02f) << "the scale moved on the way";
        // This passes the end at 0.45 s, where the original scale must be back exactly, with no
        // leftover offset.
        Frames(2, 0.05f);
        EXPECT_EQ(t.LocalScale(), Vec3(1, 2, 1));
    }
}

TEST_F(TweenTest, FullTurnRotationsGoTheLongWay) {
    Transform& spin = MakeTransform("spin");
    Transform& shortest = MakeTransform("shortest");
    Transform& relative = MakeTransform("relative");
    relative.SetEulerAngles({0, 90, 0});
    Tween::LocalRotate(spin, {0, 0, -720}, 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tween::LocalRotate(shortest, {0, 0, -720}, 1.f).SetEase(Ease::Linear);
    Tween::Rotate(relative, {0, 360, 0}, 2.f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1);
    Frames(1);  // a fifth of a turn past 0: -72 degrees
    // Euler angles read back here as positive, so -72 degrees appears as 288.
    EXPECT_NEAR(spin.LocalEulerAngles().z, 288.f, 1e-2f);
    EXPECT_NEAR(glm::angle(shortest.LocalRotation()), 0.f, 1e-3f) << "-720 is no turn at all the short way";
    Frames(4);  // 0.5 s: one full turn done
    EXPECT_NEAR(glm::angle(spin.LocalRotation()), 0.f, 1e-3f);
    EXPECT_NEAR(relative.EulerAngles().y, 180.f, 1e-2f) << "a quarter of the relative turn from 90";
    Frames(15);  // 2 s: loops for ever from the start
    // Multiplying by the inverse of the start rotation leaves only the difference, whose angle is
    // 0 once the loop is back at 90 degrees.
    EXPECT_NEAR(glm::angle(relative.Rotation() * glm::inverse(QuatFromEuler({0, 90, 0}))), 0.f, 2e-3f);
}

TEST_F(TweenTest, LookAtAboutTheVerticalAxis) {
    Transform& t = MakeTransform();
    // The point lies 5 above the origin; with the last argument true the height is ignored, so
    // Forward ends level along x instead of tilting up.
    Tween::LookAt(t, {10, 5, 0}, 0.2f, true);
    Frames(2);
    ExpectNear(t.Forward(), {1, 0, 0});
}

TEST_F(TweenTest, HashMovesReplaceEachOtherAndStopSparesOtherTweens) {
    Transform& coin = MakeTransform("coin");
    int arrived = 0;
    tween::hash::MoveArgs args;
    args.position = {10, 0, 0};
    args.time = 0.2f;
    args.easetype = Ease::Linear;
    args.oncomplete = [&] { ++arrived; };
    auto first = tween::hash::MoveTo(coin, args);
    args.position = {0, 0, 10};
    // A second hash move on the same transform kills the first without completing it, which is why
    // arrived is only 1 when the second lands.
    tween::hash::MoveTo(coin, args);
    EXPECT_FALSE(first.IsActive());
    auto plain = Tween::Scale(coin, 2.f, 1.f);
    Frames(2);
    ExpectNear(coin.Position(), {0, 0, 10});
    EXPECT_EQ(arrived, 1);

    args.ignoretimescale = true;
    auto move = tween::hash::MoveTo(coin, args);
    // The count is 1 because Stop takes the hash move and leaves the scale tween made through
    // Tween running.
    EXPECT_EQ(tween::hash::Stop(coin), 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(plain.IsActive());
}

TEST_F(TweenTest, OverlappingHashShakesKeepTheScale) {
    Transform& counter = MakeTransform("counter");
    for (int coin = 0; coin < 10; ++coin) tween::hash::ShakeScale(counter, {0.125f, 0.125f, 0}, 0.02f);
    // The shakes are half-way through their 0.02 s, so the punches start while the scale may be
    // off its rest value. A punch that took such a scale as its rest would leave the counter
    // distorted for good.
    engine.Step(0.01f);
    for (int coin = 0; coin < 3; ++coin) tween::hash::PunchScale(counter, {1.2f, 1.2f, 1.2f}, 0.1f);
    Frames(3);
    EXPECT_EQ(counter.LocalScale(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace gulch::test
