#pragma once
// Counts every call of the C allocator family (malloc, calloc, realloc,
// aligned_alloc, posix_memalign, memalign, valloc, pvalloc) made anywhere in
// the binary that links malloc_count.cpp; operator new and the containers go
// through malloc, so they are counted too.
namespace gulch::bench {
long MallocCalls();
}
