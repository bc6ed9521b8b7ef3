/*
 * Converts between Euler angles, axes and quaternions, and smooths values over time. Angles are
 * degrees at the interface and radians inside. The damping functions all end in the scalar
 * SmoothDamp, whose only memory between frames is the caller's velocity.
 */
#include "platform/core/math.h"

#include <cmath>

namespace gulch {

Quat QuatFromEuler(const Vec3& d) {
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    // Snaps results just under a full turn to 0, so rounding noise such as -0.00001 does not read
    // as almost 360.
    if (a >= 360.f - 1e-4f) a = 0.f;
    return a;
}

Vec3 EulerFromQuat(const Quat& qin) {
    Quat q = glm::normalize(qin);
    // Rotation matrix of q = Ry * Rx * Rz; extract pitch from the m[2][1] term.
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row]. Element (row 1, col 2) = -sin(pitch)... derive:
    // For R = Ry Rx Rz: R(1,2) = -sin(x).
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch, heading and roll turn about nearly the same axis and
    // cannot be separated. Pitch 90, heading 50, roll 20 comes back as heading 30, roll 0.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);   // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);   // R(1,0), R(1,1)
    } else {
        y = std::atan2(-m[0][2], m[0][0]);  // gimbal lock: fold roll into heading
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat QuatAngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat QuatLookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    // A near-zero direction has no heading, so the result is the identity rotation.
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any perpendicular right axis
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

// fmod leaves a value within one turn either way, so one correction is enough: 350 to 10 gives
// -340, then 20.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = smoothTime < 1e-4f ? 1e-4f : smoothTime;
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x). From 0 to 10 with velocity 0, smoothTime 1 and dt 0.5, x is 1, k about
    // 0.368, the result about 2.63 and the new velocity about 7.37.
    float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed; the shifted target is temporary, and originalTo
    // keeps the real one for the overshoot test.
    change = change > maxChange ? maxChange : (change < -maxChange ? -maxChange : change);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    if ((originalTo - current > 0.f) == (out > originalTo)) {
        out = originalTo;
        velocity = 0.f;
    }
    return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

// Takes the shorter way round, so the result can leave 0..360: from 350 to 10 it heads for 370.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

float DampTowards(float current, float value, float dampTime, float dt) {
    if (dampTime <= 0.f || dt <= 0.f) return dt > 0.f ? value : current;
    float vel = 0.f;
    // The animator's damping is a critically damped approach without carried velocity.
    return SmoothDamp(current, value, vel, dampTime, dt);
}

}  // namespace gulch
