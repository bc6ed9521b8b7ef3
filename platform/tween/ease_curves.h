/*
 * Computes the eased fraction as a closed formula in t, with no state. Curve is the full switch,
 * CurveHot answers two eases itself and hands the rest to Curve, and the bounce eases are built on
 * BounceOut. The InOut forms other than sine branch at t = 0.5, and both branches must give 0.5
 * there or the motion jumps.
 */
#pragma once
// The curves themselves, inline so the tween update loop can switch on the
// ease without a call per tween.
#include "platform/tween/ease.h"

#include <cmath>

namespace gulch::tween::detail {

inline constexpr float kPiF = 3.14159265358979323846f;
inline constexpr float kBackS = 1.70158f;

// Four parabolas of equal steepness, each reaching 1 where the next begins. As n = d * d, the
// first ends at 7.5625 * (1 / 2.75)^2 = 1; the second is centred on 1.5 / d and dips to 0.75.
inline float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float Curve(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPiF * 0.5f);
        case Ease::OutSine: return std::sin(t * kPiF * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPiF * t) - 1.f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = 1.f - t; return 1.f - u * u * u; }
        // At t = 0.5 the sides give 4 * 0.125 and 1 - 4 * 0.125, both 0.5. The factor is 2^(power
        // - 1), hence 8 for quart and 16 for quint.
        case Ease::InOutCubic: { float u = 1.f - t; return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u; }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { float u = 1.f - t; return 1.f - u * u * u * u; }
        case Ease::InOutQuart: { float u = 1.f - t; return t < 0.5f ? 8.f * t * t * t * t : 1.f - 8.f * u * u * u * u; }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { float u = 1.f - t; return 1.f - u * u * u * u * u; }
        case Ease::InOutQuint: { float u = 1.f - t; return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - 16.f * u * u * u * u * u; }
        // Expo is pinned at its ends: the raw formula misses 0 and 1 by 2^-10.
        case Ease::InExpo: return t <= 0.f ? 0.f : (t >= 1.f ? 1.f : std::exp2(10.f * t - 10.f));
        case Ease::OutExpo: return t >= 1.f ? 1.f : (t <= 0.f ? 0.f : 1.f - std::exp2(-10.f * t));
        case Ease::InOutExpo:
            if (t <= 0.f) return 0.f;
            if (t >= 1.f) return 1.f;
            return t < 0.5f ? 0.5f * std::exp2(20.f * t - 10.f) : 1.f - 0.5f * std::exp2(-20.f * t + 10.f);
        // fmax stops a t just past 1 from giving sqrt a negative number, which would return NaN.
        case Ease::InCirc: return 1.f - std::sqrt(std::fmax(0.f, 1.f - t * t));
        case Ease::OutCirc: { float u = t - 1.f; return std::sqrt(std::fmax(0.f, 1.f - u * u)); }
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1.f - std::sqrt(std::fmax(0.f, 1.f - 4.f * t * t)));
            { float u = 2.f * t - 2.f; return 0.5f * (std::sqrt(std::fmax(0.f, 1.f - u * u)) + 1.f); }
        // Below zero until t = s / (s + 1), about 0.63, and 1 at the end because (s + 1) - s = 1.
        case Ease::InBack: return t * t * ((kBackS + 1.f) * t - kBackS);
        case Ease::OutBack: { float u = t - 1.f; return 1.f + u * u * ((kBackS + 1.f) * u + kBackS); }
        case Ease::InOutBack: {
            // Halving each side also halves its overshoot, so the constant is raised, to about
            // 2.595.
            constexpr float s = kBackS * 1.525f;
            if (t < 0.5f) { float u = 2.f * t; return 0.5f * (u * u * ((s + 1.f) * u - s)); }
            float u = 2.f * t - 2.f;
            return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
        }
        case Ease::InElastic:
            // Pinned like Expo: at t = 0 the raw formula gives about -0.0005.
            if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
            return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * (2.f * kPiF / 3.f));
        case Ease::OutElastic:
            if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
            return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPiF / 3.f)) + 1.f;
        case Ease::InOutElastic: {
            if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
            // With this period the sine is -1 at t = 0.5, since (10 - 11.125) * c = -pi / 2, so
            // both branches return 0.5.
            constexpr float c = 2.f * kPiF / 4.5f;
            if (t < 0.5f) return -0.5f * std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c);
            return 0.5f * std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c) + 1.f;
        }
        case Ease::InBounce: return 1.f - BounceOut(1.f - t);
        case Ease::OutBounce: return BounceOut(t);
        // For t = 0.25 this is 0.5 * (1 - BounceOut(0.5)) = 0.5 * (1 - 0.7656), about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.f - BounceOut(1.f - 2.f * t)) : 0.5f * (1.f + BounceOut(2.f * t - 1.f));
        case Ease::Count: break;
    }
    // Reached for Count or a value outside the enum, which then eases linearly.
    return t;
}

// The hot loop's entry: the default ease and Linear are answered inline; the
// rest go through the full switch, which the compiler keeps out of line.
inline float CurveHot(Ease e, float t) {
    // Must stay the same expression as in Curve, or the two entries would disagree. Another
    // default set through SetDefaultEase goes to the switch unless it is Linear.
    if (e == Ease::OutQuad) return t * (2.f - t);
    if (e == Ease::Linear) return t;
    return Curve(e, t);
}

}  // namespace gulch::tween::detail
