#pragma once
// A gamepad's left stick, with a radial dead zone: inside it the stick reads
// zero; outside it the deflection is rescaled so it grows smoothly from 0 at the
// dead zone's edge to 1 at full tilt, keeping its direction.
#include "platform/core/math.h"

#include <cstdint>

namespace gulch::input {

class GamepadStick {
public:
    explicit GamepadStick(float deadZone = 0.2f) : deadZone_(deadZone) {}

    // Raw axis values as SDL reports them: -32768..32767, y growing downward.
    void SetRaw(std::int16_t x, std::int16_t y);
    // Axes already in -1..1 with y up.
    void Set(float x, float y);
    // The pad went away: reads zero until set again.
    void Disconnect() { raw_ = Vec2(0); }
    void SetDeadZone(float deadZone) { deadZone_ = deadZone; }

    // Dead-zoned deflection, y up, length <= 1.
    Vec2 Value() const;

private:
    float deadZone_;
    Vec2 raw_{0};
};

}  // namespace gulch::input
