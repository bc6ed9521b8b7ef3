/*
 * Serves stateless requests for number text, random values, points and scene lookups, next to two
 * stores that outlive each call: the last main camera found and a table of named operations. Both
 * stores are function-local statics, built on first use. The table must be filled through
 * RegisterStaticOperation before InvokeFromAssembly can reach an entry, while the camera fills
 * itself on demand. The point functions and the filtered integer draws all go through the plain
 * two-argument draws, so they share one generator.
 */
#include "frame/helper.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/data_folder.h"
#include "platform/device/reachability.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace gulch {

namespace {

Ref<gulch::Camera>& CameraCache() {
    static Ref<gulch::Camera> camera;
    return camera;
}

using StaticOps = std::map<std::string, std::map<std::string, std::function<void()>, std::less<>>, std::less<>>;
// Built by the first call, so a registration made while another file's statics are being
// initialised still finds a ready map. The transparent comparators let lookups take a string_view
// without building a string.
StaticOps& StaticOperations() {
    static StaticOps ops;
    return ops;
}

// Rounds to the nearest whole number, halves away from zero, and never gives -0.
double Whole(double v) { return std::round(v) + 0.0; }

}  // namespace

std::string Helper::Abbreviate(double value) {
    std::string s;
    Abbreviate(value, s);
    return s;
}

// The power of ten picks the suffix and the scaled value is then rounded. 12345 gives e = 4, i =
// 0, 12.345 and "12K"; 1234567 gives e = 6, i = 1 and "01M". Rounding comes after the choice, so
// 9999.6 prints "10000" and 999999 prints "1000K".
void Helper::Abbreviate(double value, std::string& result) {
    if (std::isnan(value)) {
        result = "NaN";
        return;
    }
    // e is the integer part of log10(value); zero, negatives and below-one values stay under 4.
    int e = 0;
    if (value > 0) {
        double l = std::log10(value);
        // Clamped before the cast, because converting the infinite logarithm of an infinite value
        // to int is undefined.
        e = l >= 15 ? 15 : static_cast<int>(l);
    }
    if (e <= 3) {
        result = fmt::format("{:.0f}", Whole(value));
        return;
    }
    // Exponents 4 and 5 give 0, 6 to 8 give 1, 9 to 11 give 2 and 12 to 14 give 3. An exponent of
    // 15 would give 4, past the end of shortNames, so it stays on the last suffix.
    int i = e < 15 ? e / 3 - 1 : 3;
    double scaled = value / std::pow(10.0, 3 * i + 3);
    result = fmt::format("{:02.0f}{}", Whole(scaled), shortNames[static_cast<std::size_t>(i)]);
}

Vec3 Helper::FromFloatToVector3(std::span<const float> values) {
    if (values.size() < 3) {
        log::Error("FromFloatToVector3 needs 3 values, got {}", values.size());
        return Vec3(0.f);
    }
    return Vec3(values[0], values[1], values[2]);
}
void Helper::FromFloatToVector3(std::span<const float> values, Vec3& result) { result = FromFloatToVector3(values); }

std::array<float, 3> Helper::FromVector3ToFloat(const Vec3& v) { return {v.x, v.y, v.z}; }
void Helper::FromVector3ToFloat(const Vec3& v, std::array<float, 3>& result) { result = FromVector3ToFloat(v); }

int Helper::RandomInt(int min, int max) { return random::Range(min, max); }
float Helper::RandomFloat(float min, float max) { return random::Range(min, max); }
void Helper::RandomFloat(float min, float max, float& result) { result = RandomFloat(min, max); }

int Helper::RandomInt(int min, int max, const std::vector<int>& excluded) {
    // Only a range no larger than the list can be fully excluded; check it rather than spin forever.
    long long span = max > min ? static_cast<long long>(max) - min : 1;
    // Duplicates and out-of-range entries can make the list longer than what it really excludes,
    // so size alone proves nothing. For [0, 3) and {0, 1, 1} the scan finds 2 free and drawing
    // goes on.
    if (span <= static_cast<long long>(excluded.size())) {
        bool any = false;
        for (long long n = min; n < min + span && !any; ++n)
            any = std::find(excluded.begin(), excluded.end(), static_cast<int>(n)) == excluded.end();
        if (!any) {
            log::Error("RandomInt: every number of [{}, {}) is excluded", min, max);
            return min;
        }
    }
    // The number of draws has no upper limit: with one free number in a thousand, expect about a
    // thousand.
    for (;;) {
        int n = RandomInt(min, max);
        if (std::find(excluded.begin(), excluded.end(), n) == excluded.end()) return n;
    }
}

int Helper::RandomInt(int min, int max, int numberToMatch) {
    // Widened so that min + 1 cannot overflow at the largest int. A range of two or more numbers
    // always holds one that differs, so the loop below can end.
    if (static_cast<long long>(max) <= static_cast<long long>(min) + 1 && min == numberToMatch) {
        log::Error("RandomInt: every number of [{}, {}) is excluded", min, max);
        return min;
    }
    for (;;) {
        int n = RandomInt(min, max);
        if (n != numberToMatch) return n;
    }
}

void Helper::Find(std::string_view name, SceneObject*& result) {
    Engine* e = Engine::Current();
    result = e ? e->Find(name) : nullptr;
}

int Helper::DigitCount(int val) {
    // Widened because negating the smallest int would overflow.
    long long v = val;
    if (v < 0) v = -v;
    int digits = 0;
    while (v > 0) {
        ++digits;
        v /= 10;
    }
    return digits;
}
void Helper::DigitCount(int val, int& result) { result = DigitCount(val); }

void Helper::LogEntry(std::string_view message) {
    log::Info("=========={}==========\n{}", device::ProductName(), message);
}

Vec3 Helper::InsideUnitCube(const Vec3& position, float radius) {
    // Radius 3 gives half = 2, so x runs from position.x - 2 to position.x + 2; radius 0 still
    // leaves a box of side 1.
    float half = (1.f + radius) * 0.5f;
    return {RandomFloat(position.x - half, position.x + half), RandomFloat(position.y - half, position.y + half),
            RandomFloat(position.z - half, position.z + half)};
}

Vec3 Helper::OnUnitCube(const Vec3& position, float radius) {
    Vec3 lo = position - Vec3(radius * 0.5f), hi = position + Vec3(radius * 0.5f);
    Vec3 p{RandomFloat(lo.x, hi.x), RandomFloat(lo.y, hi.y), RandomFloat(lo.z, hi.z)};
    // Moving one coordinate of an inside point onto a face puts it on the surface. With radius 2
    // around the origin, (0.3, -0.5, 0.8), axis 1 and the high side give (0.3, 1, 0.8).
    int axis = RandomInt(0, 3);
    p[axis] = RandomInt(0, 2) == 0 ? lo[axis] : hi[axis];
    return p;
}

Vec3 Helper::OnUnitCube2D(const Vec3& position, float radius) {
    float half = radius * 0.5f;
    Vec3 p = position;
    // The first coin picks the pair of sides, the second one side of it, so the four equal edges
    // are equally likely.
    if (RandomInt(0, 2) == 0) {
        p.x = RandomInt(0, 2) == 0 ? position.x - half : position.x + half;
        p.z = RandomFloat(position.z - half, position.z + half);
    } else {
        p.z = RandomInt(0, 2) == 0 ? position.z - half : position.z + half;
        p.x = RandomFloat(position.x - half, position.x + half);
    }
    return p;
}

gulch::Camera* Helper::Camera() {
    Ref<gulch::Camera>& cache = CameraCache();
    if (gulch::Camera* c = cache.Get()) return c;
    // Reached again on each call while no main camera exists. While the cached one lives, a change
    // of main camera goes unnoticed.
    cache = gulch::Camera::Main();
    return cache.Get();
}

void Helper::InvokeFromAssembly(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                                std::string_view /*assembly: the game is one module*/) {
    // The dot is added even for an empty namespace, so such a class must be registered as ".Name".
    std::string qualified = std::string(nameSpace) + "." + std::string(className);
    auto& ops = StaticOperations();
    auto cls = ops.find(qualified);
    if (cls == ops.end()) {
        log::Error("InvokeFromAssembly: no class {}", qualified);
        return;
    }
    auto op = cls->second.find(methodName);
    // An empty std::function is skipped, since calling it would throw.
    if (op != cls->second.end() && op->second) op->second();
}

void Helper::RegisterStaticOperation(std::string qualifiedClassName, std::string methodName,
                                     std::function<void()> operation) {
    // Registering the same pair again replaces the earlier operation.
    StaticOperations()[std::move(qualifiedClassName)][std::move(methodName)] = std::move(operation);
}

std::string Helper::Build(std::span<const std::string> args) {
    std::string out;
    for (const auto& a : args) out += a;
    return out;
}

std::string Helper::Build(std::initializer_list<std::string_view> args) {
    std::string out;
    for (auto a : args) out += a;
    return out;
}

bool Helper::InternetIsAvailable() { return device::NetworkReachable(); }

WaitForSeconds Helper::WaitFor(float duration) { return WaitForSeconds{duration}; }

}  // namespace gulch
