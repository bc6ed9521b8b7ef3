/*
 * Turns key states and gamepad axes into vectors with y up and length at most 1. Setters only
 * store state; the shaping happens on each Value call.
 */
#include "platform/input/gamepad_stick.h"
#include "platform/input/keyboard_stick.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace gulch::input {

void KeyboardStick::SetKey(Key key, bool down) { down_[static_cast<int>(key)] = down; }

void KeyboardStick::Clear() { std::fill(std::begin(down_), std::end(down_), false); }

Vec2 KeyboardStick::Value() const {
    // Opposite keys cancel to 0. Right and Up give (1, 1), length 1.414, scaled below to about
    // (0.707, 0.707).
    Vec2 v(static_cast<float>(down_[static_cast<int>(Key::Right)]) - static_cast<float>(down_[static_cast<int>(Key::Left)]),
           static_cast<float>(down_[static_cast<int>(Key::Up)]) - static_cast<float>(down_[static_cast<int>(Key::Down)]));
    const float len = glm::length(v);
    return len > 1.f ? v / len : v;
}

void GamepadStick::SetRaw(std::int16_t x, std::int16_t y) {
    // -32768 would overshoot -1 by a hair; both ends map to full tilt.
    auto norm = [](std::int16_t a) { return std::max(-1.f, static_cast<float>(a) / 32767.f); };
    raw_ = Vec2(norm(x), -norm(y));
}

void GamepadStick::Set(float x, float y) {
    // The finite test is needed because clamp would let NaN through.
    raw_ = Vec2(std::isfinite(x) ? std::clamp(x, -1.f, 1.f) : 0.f, std::isfinite(y) ? std::clamp(y, -1.f, 1.f) : 0.f);
}

Vec2 GamepadStick::Value() const {
    const float len = glm::length(raw_);
    // The 0.95 cap keeps the divisor 1 - dz above zero.
    const float dz = std::clamp(deadZone_, 0.f, 0.95f);
    if (len <= dz) return Vec2(0);
    // With a dead zone of 0.2, (0.6, 0) gives 0.4 / 0.8, so (0.5, 0).
    const float scaled = std::min(1.f, (len - dz) / (1.f - dz));
    return raw_ * (scaled / len);
}

}  // namespace gulch::input
