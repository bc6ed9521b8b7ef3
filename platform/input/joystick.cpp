/*
 * Merges the input sources by picking one winner, never by adding them up. Active tests them in
 * priority order, Axes reads the winner's value, and GetAxis takes one component of that. Nothing
 * is cached, so two GetAxis calls can come from different providers if input changes in between.
 */
#include "platform/input/joystick.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace gulch::input {
namespace {
bool NonZero(Vec2 v) { return v.x != 0.f || v.y != 0.f; }
float Clamp1(float v) { return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f; }
}  // namespace

Provider Joystick::Active() const {
    // A script of (0, 0) does not hold the stick still: the devices below still get their turn.
    if (scripted_ && NonZero(script_)) return Provider::Scripted;
    if (NonZero(stick_.Value())) return Provider::OnScreen;
    if (NonZero(gamepad_.Value())) return Provider::Gamepad;
    if (NonZero(keyboard_.Value())) return Provider::Keyboard;
    return Provider::None;
}

Vec2 Joystick::Axes() const {
    switch (Active()) {
        case Provider::Scripted: return script_;
        case Provider::OnScreen: return stick_.Value();
        case Provider::Gamepad: return gamepad_.Value();
        case Provider::Keyboard: return keyboard_.Value();
        case Provider::None: break;
    }
    return Vec2(0);
}

float Joystick::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return Axes().x;
    if (name == "Vertical") return Axes().y;
    if (!warnedName_) {
        log::Warning("input: unknown axis '{}' reads 0 (axes are \"Horizontal\" and \"Vertical\")", name);
        warnedName_ = true;
    }
    return 0.f;
}

void Joystick::SetScripted(float x, float y) {
    scripted_ = true;
    // Clamped per axis, so (1, 1) keeps its length of 1.414, unlike a keyboard diagonal.
    script_ = Vec2(Clamp1(x), Clamp1(y));
}

void Joystick::Release() {
    scripted_ = false;
    script_ = Vec2(0);
}

void Joystick::ReleaseDevices() {
    stick_.Cancel();
    gamepad_.Disconnect();
    keyboard_.Clear();
}

}  // namespace gulch::input
