#pragma once
// Counts heap allocations made anywhere in the test binary while counting is on.
namespace gulch::audio::test {
void CountAllocations(bool on);
int Allocations();
}  // namespace gulch::audio::test
