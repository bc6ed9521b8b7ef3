#pragma once
// Easing curves: the standard Penner set, each mapping 0 -> 0 and 1 -> 1.
// Back and Elastic overshoot on the way; Bounce settles on the end value.
#include <cstdint>

namespace gulch::tween {

enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Count
};

// The eased fraction for a time fraction t in [0, 1].
float Evaluate(Ease ease, float t);

// The ease given to new tweens that set none (Out-Quad until changed).
Ease DefaultEase();
void SetDefaultEase(Ease ease);

// "OutQuad" and the like, for logs and tools.
const char* EaseName(Ease ease);

}  // namespace gulch::tween
