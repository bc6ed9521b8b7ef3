#pragma once
// Free-list pool for coroutine frames: routines start and end many times a
// second, so their frames come from size classes instead of the heap.
#include <cstddef>

namespace gulch::routine {

void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size);
// Frames handed out by the heap because no size class fits (for benchmarks).
std::size_t OversizeFrameCount();

}  // namespace gulch::routine
