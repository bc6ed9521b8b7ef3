// Interposes glibc's allocator entry points and forwards to its own
// implementations (__libc_*), counting each call.
#include "malloc_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// Blocks come from glibc's own heap, so its ordinary free can release them and needs no
// counterpart here.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
}

namespace {
// Constant-initialized, so allocations made before dynamic initializers run are counted correctly.
std::atomic<long> g_calls{0};
// Relaxed order suffices: concurrent increments are not lost, and the count orders no other
// memory.
void Count() { g_calls.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

namespace gulch::bench {
// A running total that is never reset; callers subtract two readings.
long MallocCalls() { return g_calls.load(std::memory_order_relaxed); }
}  // namespace gulch::bench

extern "C" {
void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    Count();
    // With 8-byte pointers, 4 fails the first test and 24 the second (24 & 23 = 16); the rejected
    // call is still counted.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, n);
    // Failure is reported by the return value, leaving *out untouched.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t n) {
    Count();
    return __libc_valloc(n);
}
void* pvalloc(std::size_t n) {
    Count();
    return __libc_pvalloc(n);
}
}
