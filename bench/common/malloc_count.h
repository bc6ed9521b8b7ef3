#pragma once
// Counts every call of the C allocator family (malloc, calloc, realloc,
// aligned_alloc, posix_memalign, memalign, valloc, pvalloc) made anywhere in
// the binary that links malloc_count.cpp; operator new and the containers go
// through malloc, so they are counted too.
namespace gulch::bench {
long MallocCalls();
// While on, every counted call also writes its call stack to standard error
// (raw addresses; `addr2line -fCe BINARY` names them), to find where a steady
// frame still allocates. Benchmarks switch it on for a few frames when the
// environment variable GULCH_MALLOC_TRACE is set.
void TraceMallocs(bool on);
bool MallocTraceRequested();
// While on, every counted call also walks its stack: a call with a frame in the
// GL driver or the X libraries below it (Mesa, libGL/EGL, libepoxy, LLVM,
// libX11/xcb) counts as the driver's, and tracing then shows only the
// others. Slow (a stack walk per call): for the
// frames a benchmark measures, not its set-up.
void ClassifyMallocs(bool on);
long DriverMallocCalls();
}
