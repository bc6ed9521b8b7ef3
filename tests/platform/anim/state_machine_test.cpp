/*
 * Drives StateMachine through small controllers written as inline JSON and checks what comes out:
 * the current state and pose, the parameter values and the animation events. A test parses a
 * controller, sets parameters or plays a state, then moves time with Update or RunFor, since a
 * parameter change can start a transition only there. EventLog collects the fired events and
 * LogCapture the warnings. Many times are exact binary fractions, so that an event or fade can be
 * checked right on its boundary.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/core/log.h"

namespace gulch::anim {
namespace {

using namespace fixture;

// These ids are hashes of the parameter names in the JSON texts, so a parameter renamed there
// needs the same change here.
constexpr std::int32_t kGo = NameHash("Go");
constexpr std::int32_t kHit = NameHash("Hit");
constexpr std::int32_t kSpeed = NameHash("Speed");
constexpr std::int32_t kBlend = NameHash("Blend");

// A: looping 0.5 s clip; B: non-looping 1 s clip. Go (bool) fades A -> B over
// 0.25 s; Hit (trigger) switches at once; B returns to A when it ends.
constexpr const char* kTwoStates = R"({
  "name": "two",
  "parameters": [{"name": "Go", "kind": "bool"}, {"name": "Hit", "kind": "trigger"},
                 {"name": "Blend", "kind": "float", "default": 0.5},
                 {"name": "Count", "kind": "int", "default": 7}],
  "states": [
    {"name": "A", "length": 0.5, "events": [{"time": 0.375, "call": "OnA"}]},
    {"name": "B", "length": 1.0, "loop": false, "events": [{"time": 0.5, "call": "OnB", "arg": "mid"}]}
  ],
  "transitions": [
    {"from": "A", "to": "B", "when": [{"parameter": "Go", "op": "true"}], "duration": 0.25},
    {"from": "A", "to": "B", "when": [{"parameter": "Hit", "op": "trigger"}]},
    {"from": "B", "to": "A", "exitTime": 1}
  ]})";

// Damping is worked out inside SetFloat from the time step passed to it, so this test needs no
// Update.
TEST(AnimatorDamping, ApproachesWithoutOvershootAndZeroTimeSetsAtOnce) {
    StateMachine a(MustParse(R"({"parameters": [{"name": "Speed", "kind": "float"}],
                             "states": [{"name": "S", "length": 1}]})"));
    float previous = 0.f;
    for (int frame = 0; frame < 120; ++frame) {
        a.SetFloat(kSpeed, 1.f, 0.1f, 1.f / 60.f);
        const float v = a.GetFloat(kSpeed);
        EXPECT_GE(v, previous) << "frame " << frame;
        EXPECT_LE(v, 1.f) << "frame " << frame;
        previous = v;
    }
    // 120 frames of 1/60 s make 2 s, twenty times the 0.1 s damping time.
    EXPECT_NEAR(previous, 1.f, 1e-3f);
    EXPECT_GT(a.GetFloat(kSpeed), 0.f);

    // One huge step ends next to the target, never past it; the way back is damped too.
    a.SetFloat(kSpeed, 0.f, 0.1f, 10.f);
    EXPECT_GE(a.GetFloat(kSpeed), 0.f);
    EXPECT_LT(a.GetFloat(kSpeed), 1e-3f);
    // One frame is a sixth of the damping time, so the value has to rise but stay well short of 1.
    a.SetFloat(kSpeed, 1.f, 0.1f, 1.f / 60.f);
    EXPECT_GT(a.GetFloat(kSpeed), 0.f);
    EXPECT_LT(a.GetFloat(kSpeed), 0.2f);

    a.SetFloat(kSpeed, 0.75f, 0.f, 1.f / 60.f);
    EXPECT_FLOAT_EQ(a.GetFloat(kSpeed), 0.75f);
}

TEST(AnimatorTransitions, BoolStartsCrossFadeDuringWhichSourceEventsStillFire) {
    StateMachine a(MustParse(kTwoStates));
    EventLog log;
    log.Attach(a);
    a.Update(0.25f);  // A at 0.25 of 0.5
    a.SetBool(kGo, true);
    // The fade starts at the beginning of this update and uses all of it: 0.125 s of 0.25 s gives
    // weight 0.5. A moves from 0.25 s to exactly 0.375 s, so an event on the end of a step counts
    // as reached.
    a.Update(0.125f);
    AnimatorPose pose = a.Pose();
    ASSERT_TRUE(pose.inTransition);
    EXPECT_EQ(pose.current.name, "A");
    EXPECT_EQ(pose.next.name, "B");
    EXPECT_NEAR(pose.blendWeight, 0.5f, 1e-5f);
    // A passes 0.375 s during the fade: its event fires.
    EXPECT_EQ(log.Count("OnA"), 1);

    a.Update(0.125f);
    pose = a.Pose();
    EXPECT_FALSE(pose.inTransition);
    EXPECT_EQ(pose.current.name, "B");
    // B has been playing since the fade began, not since it ended: two steps of 0.125 s are 0.25
    // of its 1 s length.
    EXPECT_NEAR(pose.current.normalizedTime, 0.25f, 1e-5f);
    a.Update(0.5f);  // B reaches its event at 0.5 s
    // If OnB is missing the test must stop here, because back() would then describe OnA.
    ASSERT_EQ(log.Count("OnB"), 1);
    EXPECT_EQ(log.events.back().argKind, EventArgKind::String);
    EXPECT_EQ(log.events.back().stringArg, "mid");
    EXPECT_EQ(log.events.back().stateId, NameHash("B"));
}

TEST(AnimatorTransitions, TriggerIsConsumedByTheTransitionThatUsesIt) {
    StateMachine a(MustParse(kTwoStates));
    // Set while B plays: nothing in B tests it, so it waits for A.
    a.Play("B");
    a.SetTrigger(kHit);
    a.Update(0.5f);
    EXPECT_EQ(StateName(a), "B");
    EXPECT_TRUE(a.GetTrigger(kHit));
    a.Update(0.5f);  // B ends -> A; in the same update the trigger takes A -> B again
    EXPECT_EQ(StateName(a), "B");
    EXPECT_FALSE(a.GetTrigger(kHit));
    RunFor(a, 1.0);  // back to A, and it stays there
    RunFor(a, 1.0);
    EXPECT_EQ(StateName(a), "A");

    // A trigger reset before the next Update leaves no trace, since transitions are tested during
    // Update and not when the trigger is set.
    a.SetTrigger(kHit);
    a.ResetTrigger(kHit);
    a.Update(0.1f);
    EXPECT_EQ(StateName(a), "A");
}

struct PassCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    float eventTime;  // on a looping 0.5 s clip
    bool loop;
    float speed;
    double seconds;   // run as one update, then again frame by frame
    int expected;
};

class AnimatorEventPasses : public ::testing::TestWithParam<PassCase> {};

// A single long update has to report each pass it jumps over, and many short ones must not report
// a pass twice. Both runs share one controller but get a fresh StateMachine, so neither inherits
// the other's time.
TEST_P(AnimatorEventPasses, OncePerPassAtAnyFrameRate) {
    const PassCase& c = GetParam();
    // Doubled braces are fmt's escape for literal ones. The three single pairs take the speed, the
    // loop flag and the event time, in that order.
    const std::string json = fmt::format(
        R"({{"parameters": [{{"name": "Speed", "kind": "float", "default": {}}}],
             "states": [{{"name": "S", "length": 0.5, "loop": {}, "speedParameter": "Speed",
                          "events": [{{"time": {}, "call": "E"}}]}}]}})",
        c.speed, c.loop ? "true" : "false", c.eventTime);
    ControllerHandle controller = MustParse(json);
    for (bool oneUpdate : {true, false}) {
        StateMachine a(controller);
        EventLog log;
        log.Attach(a);
        if (oneUpdate) a.Update(static_cast<float>(c.seconds));
        else RunFor(a, c.seconds);
        EXPECT_EQ(log.Count("E"), c.expected) << (oneUpdate ? "one update" : "frame by frame");
    }
}

// Event at 0.25 s: passes at 0.25, 0.75, 1.25 and 1.75 s, the last one on the very end, so 4. At
// 0.375 s the fourth would come at 1.875 s, so 3. At zero, entry counts too: 0, 0.5, 1 and 1.5 s.
// At double speed 3.5 s of clip time go by, and the seventh pass is at 3.375 s.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorEventPasses,
    ::testing::Values(
        // 1.75 s = 3.5 loops of the 0.5 s clip.
        PassCase{"EndsExactlyOnFourthPass", 0.25f, true, 1.f, 1.75, 4},
        PassCase{"StopsBeforeFourthPass", 0.375f, true, 1.f, 1.75, 3},
        PassCase{"AtZeroFiresOnEntryAndEachLoopStart", 0.f, true, 1.f, 1.75, 4},
        PassCase{"AtLengthFiresAtEachLoopEnd", 0.5f, true, 1.f, 1.75, 3},
        PassCase{"DoubleSpeedDoublesPasses", 0.375f, true, 2.f, 1.75, 7},
        PassCase{"NegativeSpeedHoldsStill", 0.25f, true, -1.f, 1.75, 0},
        PassCase{"NonLoopingFiresOnce", 0.25f, false, 1.f, 1.75, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorPlay, SameStateKeepsPlayingUnlessATimeIsGiven) {
    StateMachine a(MustParse(kTwoStates));
    EventLog log;
    log.Attach(a);
    // If Play restarted A, each frame would begin again at zero and reach only 1/64 s, so OnA
    // would never fire.
    for (int frame = 0; frame < 32; ++frame) {  // 0.5 s: one pass through 0.375
        EXPECT_TRUE(a.Play("A"));
        a.Update(1.f / 64.f);
    }
    EXPECT_EQ(log.Count("OnA"), 1);

    // The second argument is normalized time, and it takes effect without an Update.
    a.Play("B", 0.75f);
    EXPECT_EQ(StateName(a), "B");
    EXPECT_NEAR(a.Pose().current.normalizedTime, 0.75f, 1e-6f);

    // Capture starts after the valid calls, so the one line counted comes from the failed Play,
    // which also leaves B playing.
    LogCapture capture;
    EXPECT_FALSE(a.Play("Nowhere"));
    EXPECT_EQ(StateName(a), "B");
    EXPECT_EQ(capture.Count("Nowhere"), 1);
}

TEST(AnimatorPlay, EventSinkMayPlayAnotherStateMidUpdate) {
    StateMachine a(MustParse(kTwoStates));
    int calls = 0;
    a.SetEventSink([&](const AnimationEvent& e) {
        ++calls;
        if (e.operation == "OnA") a.Play("B");
    });
    // The first OnA comes at 0.375 s. The remaining 1.625 s are dropped rather than spent on B,
    // which would otherwise pass OnB at 0.5 s and raise the call count to 2.
    a.Update(2.f);  // would pass OnA four times; the first Play ends the update
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(StateName(a), "B");
    EXPECT_NEAR(a.Pose().current.normalizedTime, 0.f, 1e-6f);
}

TEST(AnimatorParameters, RebindRestoresDefaultsAndState) {
    StateMachine a(MustParse(kTwoStates));
    a.SetFloat(kBlend, 3.f);
    a.SetInteger(NameHash("Count"), 1);
    a.SetTrigger(kHit);
    a.SetBool(kGo, true);
    a.Update(0.5f);
    // Rebind proves nothing unless playback has really left A first.
    ASSERT_NE(StateName(a), "A");
    a.ClearSkeletonBinding();

    a.Rebind();
    EXPECT_EQ(StateName(a), "A");
    EXPECT_FALSE(a.Pose().inTransition);
    EXPECT_FLOAT_EQ(a.GetFloat(kBlend), 0.5f);
    EXPECT_EQ(a.GetInteger(NameHash("Count")), 7);
    EXPECT_FALSE(a.GetBool(kGo));
    EXPECT_FALSE(a.GetTrigger(kHit));
    EXPECT_FALSE(a.HasSkeletonBinding());  // the binding flag is not playback state
}

TEST(AnimatorParameters, UnknownOrMistypedIdsWarnOncePerId) {
    StateMachine a(MustParse(kTwoStates));
    LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        a.SetFloat(NameHash("Missing"), 1.f);
        a.SetFloat(kGo, 1.f);  // Go is a bool
        EXPECT_FLOAT_EQ(a.GetFloat(NameHash("Missing")), 0.f);
    }
    // Six calls use Missing, setters and getters together, and three use Go, yet each id gives a
    // single line.
    EXPECT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Count("'Go' is a bool, not a float"), 1);
    EXPECT_FALSE(a.GetBool(kGo));
}

TEST(AnimatorParameters, DisabledAnimatorHoldsItsPlayback) {
    StateMachine a(MustParse(kTwoStates));
    EventLog log;
    log.Attach(a);
    a.SetEnabled(false);
    a.SetBool(kGo, true);
    // While disabled, neither time nor transitions move, or A would have fired OnA at 0.375 s. The
    // parameter set meanwhile is kept, so the first short update after enabling starts the fade.
    a.Update(1.f);
    EXPECT_EQ(StateName(a), "A");
    EXPECT_TRUE(log.events.empty());
    a.SetEnabled(true);
    a.Update(0.01f);
    EXPECT_TRUE(a.Pose().inTransition);
}

}  // namespace
}  // namespace gulch::anim
