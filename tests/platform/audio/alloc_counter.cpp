// Replaces the global allocator for the whole test binary; kept in its own file
// so the compiler cannot inline it into (and second-guess) the callers.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<int> gCount{0};
}  // namespace

namespace gulch::audio::test {
void CountAllocations(bool on) {
    if (on) gCount = 0;
    gCounting = on;
}
int Allocations() { return gCount.load(); }
}  // namespace gulch::audio::test

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
