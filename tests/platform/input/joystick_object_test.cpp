// The joystick as a scene object: hiding it freezes every way of steering.
#include "platform/input/input_system.h"
#include "platform/input/on_screen_joystick.h"

#include <gtest/gtest.h>

#include <functional>

namespace gulch {
namespace {

// Each test gets its own engine and input system. The screen size is set before any press because
// the stick's radius is a fraction of the shorter side.
class JoystickObject : public ::testing::Test {
protected:
    JoystickObject() {
        system = input::Install(engine);
        stick().Stick().SetScreenSize(1000, 500);
    }
    input::Joystick& stick() { return system->Joystick(); }
    // What the game reads this frame.
    Vec2 Frame() {
        // The step comes before the reads, so input pushed just before this call, and any hiding,
        // takes effect in the values returned.
        engine.Step(1.f / 60);
        return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    }
    Engine engine;
    InputSystem* system;
};

TEST_F(JoystickObject, HidingItStopsEverySteeringDevice) {
    struct Case {
        const char* device;
        std::function<void(input::Joystick&)> push;
    } cases[] = {
        {"keyboard", [](input::Joystick& j) { j.Keyboard().SetKey(input::Key::Up, true); }},
        {"gamepad", [](input::Joystick& j) { j.Gamepad().SetRaw(0, -32767); }},
        {"on-screen stick",
         [](input::Joystick& j) {
             j.Stick().PointerDown(0, 100, 100);
             // Screen y grows downwards, so going from 100 to 40 pushes the stick up, as the other
             // three rows do.
             j.Stick().PointerMove(0, 100, 40);
         }},
        {"scripted", [](input::Joystick& j) { j.SetScripted(0, 1); }},
    };
    SceneObject* holder = engine.CreateObject("Joystick");
    holder->AddComponent<OnScreenJoystick>();
    for (const Case& c : cases) {
        // The joystick has to show before the push, since a press made while it is hidden gets
        // dropped.
        holder->SetActive(true);
        c.push(stick());
        EXPECT_GT(Frame().y, 0.5f) << c.device << " steers while the joystick shows";
        holder->SetActive(false);
        EXPECT_EQ(Frame(), Vec2(0)) << c.device << " is frozen while the joystick is hidden";
        EXPECT_FALSE(system->Steering());
        holder->SetActive(true);
        // ReleaseDevices lets go of the keys, pad and pointer, and Release drops the scripted
        // value. Both are needed, or one row's input would still steer in the next. The joystick
        // shows again here, so the zero comes from the release and not from hiding.
        stick().ReleaseDevices();
        stick().Release();
        EXPECT_EQ(Frame(), Vec2(0)) << c.device;
    }
}

TEST_F(JoystickObject, APressMadeWhileHiddenDoesNotSteerLater) {
    SceneObject* holder = engine.CreateObject("Joystick");
    auto* joystick = holder->AddComponent<OnScreenJoystick>();
    joystick->SetEnabled(false);  // a disabled component hides it as well
    stick().Stick().PointerDown(0, 100, 100);
    stick().Stick().PointerMove(0, 140, 100);
    EXPECT_EQ(Frame(), Vec2(0));
    EXPECT_FALSE(stick().Stick().Held()) << "the hidden stick dropped the press";
    joystick->SetEnabled(true);
    // The pointer is still down as far as the player knows, but its press was dropped, so a move
    // alone does not take the stick again.
    stick().Stick().PointerMove(0, 140, 100);
    EXPECT_EQ(Frame(), Vec2(0)) << "a new press is needed";
}

TEST_F(JoystickObject, ItsFieldsSetTheStickAndAWorldWithoutOneSteers) {
    stick().Keyboard().SetKey(input::Key::Right, true);
    EXPECT_GT(Frame().x, 0.5f) << "no joystick object: steering as always";
    SceneObject* holder = engine.CreateObject("Joystick");
    // The fields are filled in while the object is inactive. Showing it applies them at once,
    // without a frame in between: 0.2 * 500 gives a radius of 100.
    holder->SetActive(false);
    auto* joystick = holder->AddComponent<OnScreenJoystick>();
    joystick->radiusFraction = 0.2f;
    joystick->deadZone = 0.3f;
    holder->SetActive(true);
    EXPECT_FLOAT_EQ(stick().Stick().Radius(), 100.f);
    EXPECT_FLOAT_EQ(stick().Stick().GetSettings().deadZone, 0.3f);
    engine.DestroyImmediate(holder);
    EXPECT_TRUE(system->Steering()) << "destroying the last joystick object restores steering";
    // The Right key pressed at the start was not let go, so it steers again without a new press.
    EXPECT_GT(Frame().x, 0.5f);
}

}  // namespace
}  // namespace gulch
