/*
 * Follows one pointer from press to release: the press fixes the centre, moves set a clamped
 * offset, and release clears it. An owner_ of -1 means that nothing is held. The offset stays in
 * pixels with y down until Value converts it.
 */
#include "platform/input/on_screen_stick.h"

#include <algorithm>
#include <cmath>

namespace gulch::input {

OnScreenStick::OnScreenStick() : OnScreenStick(Settings{}) {}
OnScreenStick::OnScreenStick(const Settings& settings) : settings_(settings) {}

void OnScreenStick::SetSettings(const Settings& settings) {
    settings_ = settings;
    SetScreenSize(screen_.x, screen_.y);  // re-clamps a held knob to the new radius
}

void OnScreenStick::SetScreenSize(float width, float height) {
    // Written as negated tests so that NaN is refused too.
    if (!(width > 0) || !(height > 0)) return;
    screen_ = Vec2(width, height);
    const float r = Radius();
    const float len = glm::length(offset_);
    if (len > r) offset_ *= r / len;
}

// At 1280 by 720 with 0.08 this is 57.6 pixels. The floor of 1 keeps Value's division valid.
float OnScreenStick::Radius() const { return std::max(1.f, settings_.radiusFraction * std::min(screen_.x, screen_.y)); }

void OnScreenStick::PointerDown(int id, float x, float y) {
    // Negative ids are refused because they would read as no owner.
    if (owner_ >= 0 || id < 0) return;
    owner_ = id;
    center_ = Vec2(x, y);
    offset_ = Vec2(0);
}

void OnScreenStick::PointerMove(int id, float x, float y) {
    if (id != owner_ || owner_ < 0) return;
    Vec2 offset = Vec2(x, y) - center_;
    const float len = glm::length(offset);
    const float r = Radius();
    if (len > r) offset *= r / len;
    offset_ = offset;
}

void OnScreenStick::PointerUp(int id) {
    if (id != owner_ || owner_ < 0) return;
    Cancel();
}

void OnScreenStick::Cancel() {
    owner_ = -1;
    offset_ = Vec2(0);
}

Vec2 OnScreenStick::Value() const {
    if (owner_ < 0) return Vec2(0);
    Vec2 v = offset_ / Radius();
    // No rescaling here: with a dead zone of 0.15 the length jumps from 0 to 0.15 at the edge.
    if (glm::length(v) < settings_.deadZone) return Vec2(0);
    v.y = -v.y;
    return v;
}

OnScreenStick::Visual OnScreenStick::GetVisual() const {
    Visual out;
    out.visible = owner_ >= 0;
    out.center = center_;
    out.knob = center_ + offset_;
    out.radius = Radius();
    return out;
}

}  // namespace gulch::input
