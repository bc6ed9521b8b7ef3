/*
 * Checks when tweens start, advance, loop and end, and which clock they follow. The tests step the
 * engine by fixed amounts, mostly 0.1 s a frame, and use linear easing so that the expected value
 * is simply the share of time passed. They cover delays, loop kinds, speed-based durations, update
 * kinds, time scale, relative and explicit starts, and control through a handle. Values at the end
 * of a tween are often compared exactly, since the end value must not carry a rounding error.
 */
#include "tween_fixture.h"

#include <vector>

namespace gulch::test {

// Gauge is declared in the fixture header, which several test files include, so this part stands
// in one of them, outside the unnamed namespace.
GULCH_DEFINE(Gauge) {}

namespace {

using tween::LoopType;
using tween::UpdateKind;

TEST_F(TweenTest, LinearFloatReachesHalfThenExactEndAndCompletesOnce) {
    float x = 0;
    int completed = 0, killed = 0;
    auto h = Tween::To(x, 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Frames(5);
    EXPECT_NEAR(x, 5.f, 1e-4f);
    EXPECT_TRUE(h.IsPlaying());
    Frames(5);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1) << "a completed tween dies";
    EXPECT_FALSE(h.IsActive());
    Frames(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SixtyFramesOfASixtiethEndOnTheSixtieth) {
    float x = 0;
    bool done = false;
    Tween::To(x, 1.f, 1.f).OnComplete([&] { done = true; });
    Frames(59, 1.f / 60.f);
    // The allowance for rounding at the end must stay smaller than a frame: 59 frames may not
    // complete the tween, while the 60th must.
    EXPECT_FALSE(done);
    Frames(1, 1.f / 60.f);
    EXPECT_TRUE(done) << "float sums short of the duration still end on time";
    EXPECT_EQ(x, 1.f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndSettable) {
    float a = 0, b = 0;
    Tween::To(a, 1.f, 1.f);
    // The ease is taken when a tween is made, so a keeps out-quad although no frame has run yet:
    // at half time it is 1 - 0.5^2 = 0.75. The fixture's destructor restores the default for the
    // tests that follow.
    tween::SetDefaultEase(Ease::Linear);
    Tween::To(b, 1.f, 1.f);
    Frames(5);
    EXPECT_NEAR(a, 0.75f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueAfterIt) {
    float x = 0;
    int starts = 0;
    Tween::To(x, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Frames(3);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(starts, 0);
    x = 4;  // someone moves the value during the wait
    // The wait ends at 0.5 s, and only then is the start value read, so the tween runs from 4 and
    // not from 0.
    Frames(2);
    EXPECT_EQ(starts, 1);
    Frames(5);
    EXPECT_NEAR(x, 7.f, 1e-4f) << "half-way from 4 to 10";
    Frames(5);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, TweensMadeDuringAFrameStartCountingNextFrame) {
    std::vector<double> fired;
    auto note = [&] { fired.push_back(engine.GetTime().time); };
    // Made in a callback of the same pass, and in a physics step earlier in the frame.
    Tween::DelayedCall(0.5f, [&] {
        note();
        Tween::DelayedCall(0.5f, note);
    });
    // The fixed pass comes before the normal one in a frame. If the inner call counted the frame
    // it was made in, it would fire at 0.5 s instead of 0.6 s.
    Tween::DelayedCall(0.1f, [&] { Tween::DelayedCall(0.5f, note); }).SetUpdate(tween::UpdateKind::Fixed);
    Frames(12);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[0], 0.5, 1e-5);
    EXPECT_NEAR(fired[1], 0.6, 1e-5) << "made at 0.1 s, it waits its whole 0.5 s";
    EXPECT_NEAR(fired[2], 1.0, 1e-5);
}

struct LoopCase {
    LoopType type;
    // Expected values at 0.2, 1.2 and 2.2 s, the same point in each of the three laps, and after
    // the last lap.
    float at02, at12, at22, end;
};

TEST_F(TweenTest, LoopKinds) {
    // At 1.2 s Restart is back at 2, Yoyo has come down from 10 to 8, and Incremental has added 2
    // to the 10 of the first lap. Yoyo ends at 10 because its third lap runs forward again.
    const LoopCase cases[] = {
        {LoopType::Restart, 2, 2, 2, 10},
        {LoopType::Yoyo, 2, 8, 2, 10},
        {LoopType::Incremental, 2, 12, 22, 30},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        float x = 0;
        int steps = 0, completed = 0;
        Tween::To(x, 10.f, 1.f)
            .SetEase(Ease::Linear)
            .SetLoops(3, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completed; });
        const float expected[] = {c.at02, c.at12, c.at22};
        Frames(2);
        for (float e : expected) {
            EXPECT_NEAR(x, e, 1e-3f);
            Frames(10);
        }
        Frames(8);  // 3.0 s
        EXPECT_NEAR(x, c.end, 1e-4f);
        // OnStepComplete marks the ends of the first two laps; the last lap ends in OnComplete
        // instead.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    float x = 0;
    bool done = false;
    auto h = Tween::To(x, 10.f, 1.f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { done = true; });
    Frames(105);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(done);
    // After 10.5 s ten laps are done and the eleventh is half-way, at 5. An endless tween has no
    // total length and reports -1.
    EXPECT_NEAR(x, 5.f, 1e-2f);
    EXPECT_EQ(h.CompletedLoops(), 10);
    EXPECT_EQ(h.Duration(), -1.f);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
    Transform& t = MakeTransform();
    t.SetLocalPosition({10, 0, 0});
    bool done = false;
    // With SetSpeedBased the third argument is units per second: a distance of 10 at 20 a second
    // takes 0.5 s, and the first 0.1 s covers 2 units, from 10 to 8.
    auto h = Tween::LocalMove(t, {0, 0, 0}, 20.f).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Frames(1);
    EXPECT_NEAR(h.Duration(), 0.5f, 1e-5f);
    ExpectNear(t.LocalPosition(), {8, 0, 0});
    Frames(3);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    ExpectNear(t.LocalPosition(), {0, 0, 0}, 0);
}

TEST_F(TweenTest, UpdateKindsFollowTheirClocks) {
    float normal = 0, late = 0, fixed = 0, unscaled = 0;
    // The handle is passed by value, yet the ease still reaches the tween it refers to.
    auto linear = [](tween::TweenHandle h) { h.SetEase(Ease::Linear); };
    linear(Tween::To(normal, 1.f, 1.f));
    linear(Tween::To(late, 1.f, 1.f).SetUpdate(UpdateKind::Late));
    linear(Tween::To(fixed, 1.f, 1.f).SetUpdate(UpdateKind::Fixed));
    linear(Tween::To(unscaled, 1.f, 1.f).SetUpdate(true));
    engine.Step(0.01f);  // no physics step yet (0.02 s each)
    EXPECT_NEAR(normal, 0.01f, 1e-5f);
    EXPECT_NEAR(late, 0.01f, 1e-5f);
    EXPECT_EQ(fixed, 0.f);
    // The two 0.01 s frames together make up one 0.02 s physics step, so the fixed tween moves for
    // the first time here.
    engine.Step(0.01f);
    EXPECT_NEAR(fixed, 0.02f, 1e-5f);
    engine.Step(0.1f);  // five physics steps
    EXPECT_NEAR(fixed, 0.12f, 1e-5f);

    // From here on the scaled tweens stand at 0.12 while the unscaled one goes on for 0.3 s, to
    // 0.42.
    engine.GetTime().timeScale = 0;
    Frames(3);
    EXPECT_NEAR(normal, 0.12f, 1e-5f);
    EXPECT_NEAR(fixed, 0.12f, 1e-5f);
    EXPECT_NEAR(unscaled, 0.42f, 1e-5f);
}

TEST_F(TweenTest, DelayedCallsIgnoreTimeScaleUnlessAsked) {
    int real = 0, scaled = 0;
    Tween::DelayedCall(0.3f, [&] { ++real; });
    // The last argument, false, makes the call follow scaled time; without it the call counts real
    // time.
    Tween::DelayedCall(0.3f, [&] { ++scaled; }, false);
    engine.GetTime().timeScale = 0;
    Frames(4);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    engine.GetTime().timeScale = 1;
    // The scaled call gained nothing while time stood still, so it needs its full 0.3 s from here.
    Frames(3);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTest, FromRelativeAndExplicitStart) {
    float from = 2, rel = 2, explicitStart = 0;
    // From swaps the ends: the given 10 becomes the start and the current 2 the goal, so half-way
    // is 6.
    Tween::To(from, 10.f, 1.f).SetEase(Ease::Linear).From();
    // SetRelative adds the 3 to the current 2, so the tween ends at 5 and is at 3.5 half-way.
    Tween::To(rel, 3.f, 1.f).SetEase(Ease::Linear).SetRelative();
    Tween::To(explicitStart, 0.f, 1.f).SetEase(Ease::Linear).SetFrom(1.f);
    EXPECT_EQ(from, 10.f) << "From applies its start at once";
    EXPECT_EQ(explicitStart, 1.f);
    Frames(5);
    EXPECT_NEAR(from, 6.f, 1e-4f);
    EXPECT_NEAR(rel, 3.5f, 1e-4f);
    EXPECT_NEAR(explicitStart, 0.5f, 1e-4f);
    Frames(5);
    EXPECT_EQ(from, 2.f);
    EXPECT_EQ(rel, 5.f);
}

TEST_F(TweenTest, PauseGotoAndComplete) {
    float x = 0;
    int completed = 0;
    auto h = Tween::To(x, 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(2);
    h.Pause();
    Frames(3);
    EXPECT_NEAR(x, 2.f, 1e-4f);
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsActive());
    // Goto sets the value at once, and its second argument resumes the paused tween, so the next
    // 0.1 s frame takes x from 6 to 7.
    h.Goto(0.6f, true);
    EXPECT_NEAR(x, 6.f, 1e-4f);
    EXPECT_NEAR(h.Elapsed(), 0.6f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(x, 7.f, 1e-4f);
    // Complete jumps to the end value, runs OnComplete once and ends the tween without waiting for
    // a frame.
    h.Complete();
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ValuesThroughSettersAndCounters) {
    Gauge* g = engine.CreateObject("gauge")->AddComponent<Gauge>();
    Color c = Color::White();
    std::vector<int> counts;
    Tween::Member<&Gauge::Fill, &Gauge::SetFill>(*g, 1.f, 1.f).SetEase(Ease::Linear);
    Tween::To([&] { return c; }, [&](Color v) { c = v; }, Color::Black(), 1.f).SetEase(Ease::Linear);
    Tween::Counter(0, 500, 1.f, [&](int v) { counts.push_back(v); }).SetEase(Ease::Linear);
    Frames(5);
    EXPECT_NEAR(g->fill, 0.5f, 1e-4f);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    // White and black both have full alpha, so a blend of all four channels must leave it at
    // exactly 1.
    EXPECT_EQ(c.a, 1.f);
    ASSERT_FALSE(counts.empty());
    // The counter passes whole numbers to its callback: 250 half-way, and 500 as the last one.
    EXPECT_EQ(counts.back(), 250);
    Frames(5);
    EXPECT_EQ(g->fill, 1.f);
    EXPECT_EQ(c, Color::Black());
    EXPECT_EQ(counts.back(), 500);
}

}  // namespace
}  // namespace gulch::test
