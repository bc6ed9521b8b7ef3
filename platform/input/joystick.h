#pragma once
// The virtual joystick the game reads: two axes, "Horizontal" and "Vertical",
// each in -1..1 (x right, y up). Several providers feed it; the first one in
// this priority order with a non-zero value decides both axes:
//   1. scripted (tests, bots, scenario runner)
//   2. on-screen stick (touch or mouse)
//   3. gamepad left stick
//   4. keyboard
// A held but centred on-screen stick therefore lets the keyboard through.
#include "platform/core/math.h"
#include "platform/input/gamepad_stick.h"
#include "platform/input/keyboard_stick.h"
#include "platform/input/on_screen_stick.h"

#include <string_view>

namespace gulch::input {

enum class Provider { None, Scripted, OnScreen, Gamepad, Keyboard };

class Joystick {
public:
    Joystick() = default;
    explicit Joystick(const OnScreenStick::Settings& stick) : stick_(stick) {}

    // The value of "Horizontal" or "Vertical"; 0 for any other name (logged once).
    float GetAxis(std::string_view name) const;
    // Both axes at once: the merged value described at the top.
    Vec2 Axes() const;
    // Which provider Axes() comes from now; None when every one reads zero.
    Provider Active() const;

    // Overrides the other providers with (x, y), each clamped to -1..1, until Release.
    void SetScripted(float x, float y);
    void Release();
    bool Scripted() const { return scripted_; }

    OnScreenStick& Stick() { return stick_; }
    const OnScreenStick& Stick() const { return stick_; }
    GamepadStick& Gamepad() { return gamepad_; }
    KeyboardStick& Keyboard() { return keyboard_; }

    // Drops every held input except the scripted one (window focus lost).
    void ReleaseDevices();

private:
    bool scripted_ = false;
    Vec2 script_{0};
    OnScreenStick stick_;
    GamepadStick gamepad_;
    KeyboardStick keyboard_;
    mutable bool warnedName_ = false;
};

}  // namespace gulch::input
