#pragma once
// Random sources. The engine's generator is seedable so a seed reproduces a run;
// Shuffle uses a separate clock-seeded generator, as the game asks.
#include "platform/core/math.h"

#include <cstdint>
#include <random>

namespace gulch::random {

void Seed(std::uint64_t seed);
std::uint64_t CurrentSeed();
// Uniform integer in [min, max) (max excluded); returns min when max <= min.
int Range(int min, int max);
// Uniform float in [min, max], both bounds included.
float Range(float min, float max);
// Uniform float in [0, 1].
float Value();
// A point uniform over the volume of the sphere of radius 1 about the origin (surface included).
Vec3 InsideUnitSphere();
// The engine generator itself, for distributions that need one.
std::mt19937_64& Engine();

// A new generator seeded from the clock (not the engine's random source).
std::mt19937 ClockSeeded();

}  // namespace gulch::random
