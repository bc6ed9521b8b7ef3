/*
 * Loads controllers, records delivered events and steps a state machine in fixed frames for the
 * animation tests.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/state_machine.h"
#include "platform/anim/controller_json.h"
#include "platform/core/hash.h"

namespace gulch::anim::fixture {

inline ControllerHandle MustParse(std::string_view json) {
    ControllerResult r = ParseAnimatorController(json, "fixture");
    // EXPECT, because ASSERT cannot be used in a function that returns a value; callers check the
    // handle themselves.
    EXPECT_TRUE(r) << r.error;
    return r.controller;
}

inline ControllerHandle MustLoad(std::string_view file) {
    ControllerResult r = LoadAnimatorController(std::string(GULCH_CONTENT_DIR) + "/animators/" + std::string(file));
    EXPECT_TRUE(r) << r.error;
    return r.controller;
}

// Records every event the animator delivers.
struct EventLog {
    std::vector<AnimationEvent> events;
    void Attach(StateMachine& a) {
        // The sink keeps a pointer to this log, so the log must stay in place while the machine
        // runs.
        a.SetEventSink([this](const AnimationEvent& e) { events.push_back(e); });
    }
    int Count(std::string_view op) const {
        int n = 0;
        for (const auto& e : events) n += e.operation == op;
        return n;
    }
};

inline std::string_view StateName(const StateMachine& a) { return a.Pose().current.name; }

// Runs `seconds` of frames of `dt` (dt chosen so the sum is exact in binary).
inline void RunFor(StateMachine& a, double seconds, float dt = 1.f / 64.f) {
    // The 1e-9 margin stops rounding from adding a frame; 0.5 s at 1/64 gives 32 updates.
    for (double t = 0; t + 1e-9 < seconds; t += dt) a.Update(dt);
}

}  // namespace gulch::anim::fixture
