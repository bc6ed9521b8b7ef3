#include "platform/input/input_system.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

// Reads the axes in Update, as the player controller does.
class StickReader : public Behaviour {
    GULCH_OBJECT(StickReader, Behaviour)
public:
    Vec2 seen{0.f};
    void Update() override { seen = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")}; }
};
GULCH_DEFINE(StickReader) {}

TEST(InputSystem, ScriptedAxesReachBehavioursFromTheNextFrame) {
    Engine engine;
    input::Install(engine);
    auto* reader = engine.CreateObject("player")->AddComponent<StickReader>();
    engine.Step(0.02f);
    EXPECT_EQ(reader->seen, Vec2(0.f));

    Input::Joystick().SetScripted(0.5f, -2.f);
    // Within a frame the axes hold still: the new values arrive with the next frame.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    engine.Step(0.02f);
    EXPECT_EQ(reader->seen, Vec2(0.5f, -1.f));

    Input::Joystick().Release();
    engine.Step(0.02f);
    EXPECT_EQ(reader->seen, Vec2(0.f));
    EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
}

}  // namespace
}  // namespace gulch::test
