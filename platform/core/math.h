#pragma once
// Math vocabulary of the engine: GLM types under engine names, and the few
// conversions the game relies on (headings in degrees, 0 deg = +z, 90 deg = +x).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <cstdint>

namespace gulch {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Float RGBA colour, channels nominally in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// 8-bit RGBA colour.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

struct Bounds {  // axis-aligned box by centre and half extents
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.f; }
    void Encapsulate(const Vec3& p) {
        Vec3 lo = glm::min(Min(), p), hi = glm::max(Max(), p);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(const Bounds& b) { Encapsulate(b.Min()); Encapsulate(b.Max()); }
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }
    bool Contains(const Vec3& p) const {
        Vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

// Engine Euler convention (degrees): rotation applied as Z (roll), then X
// (pitch), then Y (heading), i.e. q = Ry * Rx * Rz. Heading 0 faces +z.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);  // degrees, each in [0, 360)
Quat QuatAngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat QuatLookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

inline Vec3 Forward(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 Right(const Quat& q) { return q * Vec3(1, 0, 0); }
inline Vec3 Up(const Quat& q) { return q * Vec3(0, 1, 0); }

// Wraps an angle difference into [-180, 180].
float DeltaAngle(float current, float target);

// Critically damped smoothing (game-programming-gems form): moves `current`
// towards `target` over `smoothTime` (>= 1e-4 s), keeping `velocity` as state.
// Never overshoots: a result past the target is the target, with velocity 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = 1e30f);

// Moves a float towards `value` with damping as the animator does for damped
// float parameters: exponential approach with time constant dampTime.
float DampTowards(float current, float value, float dampTime, float dt);

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A float as an int without undefined behaviour: NaN is 0, values past the int range stop at
// its ends (a plain cast of 1e10 is undefined).
constexpr int SaturatingInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace gulch
