#pragma once
// The input engine system: owns the virtual joystick and reads it once at the
// start of every frame, so every behaviour sees the same axes for the whole
// frame. The window layer feeds the joystick's providers; tests, bots and the
// scenario runner script it through Input::Joystick().SetScripted(x, y).
#include "platform/input/joystick.h"
#include "platform/scene/engine.h"

#include <string_view>

namespace gulch {

class InputSystem final : public EngineSystem {
public:
    int Priority() const override { return -100; }
    void BeginFrame(Engine& engine) override;

    input::Joystick& Joystick() { return joystick_; }
    // The axes read at the start of this frame.
    Vec2 Axes() const { return axes_; }

    // Whether the player can steer: always, unless the scene has joystick objects
    // (OnScreenJoystick) and none of them is active and enabled. While steering is
    // off every provider reads zero (keyboard, gamepad and scripted too) and a
    // press on the on-screen stick is dropped.
    bool Steering() const { return joystickObjects_ == 0 || shownJoysticks_ > 0; }
    // Joystick objects report in here.
    void JoystickObjectCreated() { ++joystickObjects_; }
    void JoystickObjectDestroyed() { --joystickObjects_; }
    void JoystickObjectShown(bool shown) { shownJoysticks_ += shown ? 1 : -1; }

private:
    input::Joystick joystick_;
    Vec2 axes_{0.f};
    int joystickObjects_ = 0;
    int shownJoysticks_ = 0;
};

// Static access to the current engine's input.
class Input {
public:
    // "Horizontal" or "Vertical" as read at the start of this frame; 0 for any
    // other name (logged once) or without an input system.
    static float GetAxis(std::string_view name);
    // The joystick itself (a stand-in, not read by anything, without an input system).
    static input::Joystick& Joystick();
};

namespace input {
// Adds the input system to the engine.
InputSystem* Install(Engine& engine);
}  // namespace input

}  // namespace gulch
