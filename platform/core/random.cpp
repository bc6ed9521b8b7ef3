#include "platform/core/random.h"

#include <chrono>

namespace gulch::random {
namespace {
std::uint64_t g_seed = 0x6a09e667f3bcc908ull;
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(g_seed);
    return gen;
}
}  // namespace

void Seed(std::uint64_t seed) {
    g_seed = seed;
    Gen().seed(seed);
}
std::uint64_t CurrentSeed() { return g_seed; }
std::mt19937_64& Engine() { return Gen(); }

int Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(Gen()));
}
float Range(float min, float max) {
    if (max <= min) return min;
    // 24 random bits over [0, 2^24] inclusive so both bounds can be hit.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    float t = static_cast<float>(d(Gen())) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}
float Value() { return Range(0.f, 1.f); }

Vec3 InsideUnitSphere() {
    // Rejection from the enclosing cube: uniform by volume, and it keeps to the engine's
    // generator, so a seed reproduces the points. About 1.9 tries on average.
    for (;;) {
        Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

std::mt19937 ClockSeeded() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seq{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
    return std::mt19937(seq);
}
}  // namespace gulch::random
