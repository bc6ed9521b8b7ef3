/*
 * Puts the easing curves behind plain calls and keeps one process-wide default ease, which
 * SetDefaultEase replaces and DefaultEase hands out.
 */
#include "platform/tween/ease.h"

#include "platform/tween/ease_curves.h"

namespace gulch::tween {
namespace {
Ease g_defaultEase = Ease::OutQuad;

// Indexed by the enum's value, so the order must match Ease; the assert below checks only the
// count.
constexpr const char* kNames[] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Ease::Count));
}  // namespace

float Evaluate(Ease ease, float t) { return detail::Curve(ease, t); }

Ease DefaultEase() { return g_defaultEase; }

void SetDefaultEase(Ease ease) {
    // Count and anything above it are ignored, leaving the previous default.
    if (ease < Ease::Count) g_defaultEase = ease;
}

const char* EaseName(Ease ease) { return ease < Ease::Count ? kNames[static_cast<int>(ease)] : "?"; }

}  // namespace gulch::tween
