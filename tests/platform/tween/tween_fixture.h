#pragma once
// An engine with the tween system installed, and a few helpers for stepping.
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

#include <gtest/gtest.h>

namespace gulch::test {

// A component with a float behind a getter and setter, as UI fill amounts and
// slider values will be.
class Gauge : public Behaviour {
    GULCH_OBJECT(Gauge, Behaviour)
public:
    float Fill() const { return fill; }
    void SetFill(float v) {
        fill = v;
        ++writes;
    }
    float fill = 0;
    int writes = 0;
};

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { tween::Install(engine); }
    ~TweenTest() override { tween::SetDefaultEase(tween::Ease::OutQuad); }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    Transform& MakeTransform(const char* name = "t") { return engine.CreateObject(name)->GetTransform(); }

    Engine engine;
};

inline void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace gulch::test
