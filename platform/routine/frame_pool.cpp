/*
 * Serves coroutine frames from six free lists, one per size class, shared by all callers and used
 * without a lock. FreeFrame must be given the size that was allocated, since the size alone picks
 * the list; above 2048 bytes both directions use the heap.
 */
#include "platform/routine/frame_pool.h"

#include <cstdlib>
#include <new>

namespace gulch::routine {
namespace {
constexpr std::size_t kClasses[] = {64, 128, 256, 512, 1024, 2048};
constexpr int kClassCount = 6;
struct FreeNode { FreeNode* next; };
FreeNode* g_free[kClassCount] = {};
std::size_t g_oversize = 0;

int ClassOf(std::size_t size) {
    // Smallest class that fits: 65 bytes gives index 1 (128), 2049 gives -1.
    for (int i = 0; i < kClassCount; ++i)
        if (size <= kClasses[i]) return i;
    return -1;
}
}  // namespace

void* AllocateFrame(std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) {
        ++g_oversize;
        return ::operator new(size);
    }
    if (FreeNode* n = g_free[c]) {
        g_free[c] = n->next;
        return n;
    }
    // Grow by a block of frames at once so the steady state never touches the heap.
    constexpr int kBlock = 64;
    char* block = static_cast<char*>(::operator new(kClasses[c] * kBlock));
    // Frame 0 goes to the caller; the other 63 join the list.
    for (int i = 1; i < kBlock; ++i) {
        auto* n = reinterpret_cast<FreeNode*>(block + kClasses[c] * i);
        n->next = g_free[c];
        g_free[c] = n;
    }
    return block;
}

void FreeFrame(void* p, std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[c];
    g_free[c] = n;
}

std::size_t OversizeFrameCount() { return g_oversize; }

}  // namespace gulch::routine
