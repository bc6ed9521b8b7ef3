// Interposes glibc's allocator entry points and forwards to its own
// implementations (__libc_*), counting each call.
#include "malloc_count.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
// The wrappers below must call these names: calling malloc from inside malloc would recurse
// without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
}

namespace {
// Constant-initialised, so allocations made before main can already use it. Relaxed order is
// enough here and for the flags, as none of them publishes other data.
std::atomic<long> g_calls{0};
std::atomic<bool> g_trace{false};
thread_local bool t_inTrace = false;  // backtrace() may allocate: not traced again

// Writes straight to descriptor 2 with calls that do not allocate, unlike backtrace_symbols. An
// allocation made by backtrace itself comes back through Count, is counted, and returns at the
// guard.
void Trace() {
    if (t_inTrace) return;
    t_inTrace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kRule[] = "-- malloc\n";
    (void)!write(2, kRule, sizeof kRule - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
}

std::atomic<bool> g_classify{false};
std::atomic<long> g_driverCalls{0};

// Only the part after the last slash is compared, so a directory name cannot match. The parts
// match anywhere in it: "libX" covers libX11.so.6, and "_dri.so" covers swrast_dri.so.
bool DriverLibrary(const char* path) {
    if (!path) return false;
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    for (const char* part : {"libGL", "libEGL", "libglapi", "libgallium", "_dri.so", "libLLVM", "libepoxy", "libX",
                             "libxcb", "libdrm", "libxshmfence", "libgbm", "libvulkan"})
        if (std::strstr(name, part)) return true;
    return false;
}

// Shares its guard with Trace, so allocations made during either stack walk are neither classified
// nor traced.
bool Classify() {
    if (t_inTrace) return false;
    t_inTrace = true;
    void* frames[64];
    const int n = backtrace(frames, 64);
    bool driver = false;
    // Frame 0 is this function itself, so the search starts at its caller and ends at the first
    // driver frame.
    for (int i = 1; i < n && !driver; ++i) {
        Dl_info info;
        driver = dladdr(frames[i], &info) && DriverLibrary(info.dli_fname);
    }
    if (driver) g_driverCalls.fetch_add(1, std::memory_order_relaxed);
    t_inTrace = false;
    return driver;
}

// The total goes up before any classification, so it includes the driver's calls. With both flags
// off, the cost is one atomic add and two loads.
void Count() {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    // With both on, only the calls that are not the driver's are traced.
    const bool driver = g_classify.load(std::memory_order_relaxed) && Classify();
    if (!driver && g_trace.load(std::memory_order_relaxed)) Trace();
}
}  // namespace

namespace gulch::bench {
long MallocCalls() { return g_calls.load(std::memory_order_relaxed); }
void TraceMallocs(bool on) {
    if (on) {  // loads the unwinder now, outside the traced frames
        void* frame[1];
        backtrace(frame, 1);
    }
    g_trace.store(on, std::memory_order_relaxed);
}
// Switching does not reset the driver count; take the difference of two readings.
void ClassifyMallocs(bool on) {
    if (on) {
        void* frame[1];
        backtrace(frame, 1);
    }
    g_classify.store(on, std::memory_order_relaxed);
}
long DriverMallocCalls() { return g_driverCalls.load(std::memory_order_relaxed); }
// Only the presence of the variable matters: an empty value also counts as a request.
bool MallocTraceRequested() { return std::getenv("GULCH_MALLOC_TRACE") != nullptr; }
}  // namespace gulch::bench

extern "C" {
// Counting comes before the allocation, so failed calls are included. The memory is glibc's own,
// so free needs no wrapper.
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
// Reports errors by return value and leaves the output pointer untouched on failure. With 8-byte
// pointers, 16 passes, 4 fails the multiple test, and 24 fails the power-of-two test because 24 &
// 23 is 16.
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    Count();
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, n);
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
