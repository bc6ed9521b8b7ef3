// Frame time: scaled and unscaled delta, time scale, the physics-step
// accumulator and its cap, the frame count, and repeatable steps.
#include "probe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gulch::test {
namespace {

TEST(FrameTime, DeltaScaleAndPhysicsSteps) {
    Engine engine;
    int steps = 0;
    std::vector<float> fixedDeltas;
    MakeScripted(engine, "counter", [&](Scripted& s) {
        s.onFixedUpdate = [&](Scripted&) {
            ++steps;
            fixedDeltas.push_back(engine.GetTime().DeltaTime());
        };
    });
    struct Frame {
        float dt, scale;
        float delta, unscaled;
        int steps;
    } frames[] = {
        {0.05f, 1, 0.05f, 0.05f, 2},   // 0.01 s left over
        {0.01f, 1, 0.01f, 0.01f, 1},   // ... which this frame completes
        {0.5f, 0, 0, 0.5f, 0},         // time scale 0: no physics step at all
        {0.02f, 2, 0.04f, 0.02f, 2},   // scaled time drives the steps
        {1.0f, 1, 1.0f, 1.0f, 8},      // a stall: capped, the backlog dropped...
        {0.01f, 1, 0.01f, 0.01f, 0},   // ... not carried into the next frame
        {-1.0f, 1, 0, 0, 0},           // a negative dt is no time
    };
    double time = 0, unscaled = 0;
    std::uint64_t count = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "dt " << f.dt << " scale " << f.scale);
        engine.GetTime().timeScale = f.scale;
        steps = 0;
        engine.Step(f.dt);
        const Time& t = engine.GetTime();
        time += f.delta;
        unscaled += f.unscaled;
        EXPECT_NEAR(t.deltaTime, f.delta, 1e-6);
        EXPECT_NEAR(t.unscaledDeltaTime, f.unscaled, 1e-6);
        EXPECT_NEAR(t.DeltaTime(), f.delta, 1e-6) << "outside a physics step";
        EXPECT_EQ(steps, f.steps);
        EXPECT_NEAR(t.time, time, 1e-5);
        EXPECT_NEAR(t.unscaledTime, unscaled, 1e-5);
        EXPECT_EQ(t.frameCount, ++count);
    }
    for (float d : fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
}

TEST(FrameTime, AtTimeScaleZeroScaledWaitsHoldAndRealtimeWaitsRun) {
    Engine engine;
    Probe* owner = engine.CreateObject("o")->AddComponent<Probe>();
    bool scaled = false, real = false, fixed = false;
    owner->StartRoutine([](bool& done) -> Routine {
        co_await WaitForSeconds{0.1f};
        done = true;
    }(scaled));
    owner->StartRoutine([](bool& done) -> Routine {
        co_await WaitForSecondsRealtime{0.1f};
        done = true;
    }(real));
    owner->StartRoutine([](bool& done) -> Routine {
        co_await WaitForFixedUpdate{};
        done = true;
    }(fixed));
    engine.GetTime().timeScale = 0;
    for (int i = 0; i < 10; ++i) engine.Step(0.05f);
    EXPECT_FALSE(scaled);
    EXPECT_FALSE(fixed);
    EXPECT_TRUE(real);
    engine.GetTime().timeScale = 1;
    for (int i = 0; i < 2; ++i) engine.Step(0.05f);
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(fixed);
}

// One world stepped through an uneven sequence of frames, journaling when
// each kind of call and wait happened.
std::vector<std::string> RunWorld() {
    Engine engine;
    Journal().clear();
    Scripted* w = MakeScripted(engine, "w", [&](Scripted& s) {
        s.onFixedUpdate = [&](Scripted&) { Journal().push_back("fixed@" + std::to_string(engine.GetTime().fixedTime)); };
    });
    w->StartRoutine([](Engine& e) -> Routine {
        for (;;) {
            co_await WaitForSeconds{0.07f};
            Journal().push_back("wait@" + std::to_string(e.GetTime().time));
        }
    }(engine));
    const float dts[] = {0.016f, 0.033f, 0.001f, 0.1f, 0.016f, 0.05f, 0.016f, 0.016f};
    for (int r = 0; r < 4; ++r)
        for (float dt : dts) engine.Step(dt);
    return Journal();
}

TEST(FrameTime, StepIsRepeatableForTheSameFrames) {
    auto first = RunWorld();
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(RunWorld(), first);
}

}  // namespace
}  // namespace gulch::test
