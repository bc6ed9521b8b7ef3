#include "platform/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace gulch::physics {
namespace {

constexpr std::size_t kStep = 16;            // block sizes and payload alignment
constexpr std::size_t kHeader = 16;          // before every payload: its size class
constexpr std::size_t kClasses = 256;        // pooled payloads up to 4 KiB
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::uint32_t kLarge = 0;          // class of a block straight from the heap

struct Header {
    std::uint32_t sizeClass;
    std::uint32_t unused;
    void* raw;  // large blocks: what malloc returned
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

// Plain data with static storage: still valid while Bullet objects owned by
// other statics are freed at exit. Memory taken for the pools is never given
// back; it stays bounded by the largest number of live blocks of each size.
struct Pools {
    FreeBlock* free[kClasses + 1];
    char* chunk;
    std::size_t chunkLeft;
    BulletBlockStats stats;
};
constinit Pools g_pools{};
std::mutex g_lock;  // worlds may live on more than one thread (tests)

Header& HeaderOf(void* payload) { return *reinterpret_cast<Header*>(static_cast<char*>(payload) - kHeader); }

void* Large(std::size_t size, std::size_t alignment) {
    if (alignment < kStep) alignment = kStep;
    void* raw = std::malloc(size + kHeader + alignment);
    if (!raw) return nullptr;
    ++g_pools.stats.heapCalls;
    const auto start = reinterpret_cast<std::uintptr_t>(raw) + kHeader;
    void* payload = reinterpret_cast<void*>((start + alignment - 1) / alignment * alignment);
    HeaderOf(payload) = {kLarge, 0, raw};
    return payload;
}

void* Allocate(std::size_t size, int alignment) {
    const std::size_t sizeClass = size == 0 ? 1 : (size + kStep - 1) / kStep;
    std::lock_guard<std::mutex> hold(g_lock);
    if (sizeClass > kClasses || std::size_t(alignment) > kStep) return Large(size, std::size_t(alignment));
    ++g_pools.stats.pooledBlocks;
    if (FreeBlock* b = g_pools.free[sizeClass]) {
        g_pools.free[sizeClass] = b->next;
        return b;
    }
    const std::size_t bytes = kHeader + sizeClass * kStep;
    if (g_pools.chunkLeft < bytes) {
        // The rest of the old chunk is dropped: at most one block's worth.
        g_pools.chunk = static_cast<char*>(std::malloc(kChunkBytes));
        if (!g_pools.chunk) {
            g_pools.chunkLeft = 0;
            return nullptr;
        }
        ++g_pools.stats.heapCalls;
        g_pools.chunkLeft = kChunkBytes;
    }
    void* payload = g_pools.chunk + kHeader;
    g_pools.chunk += bytes;
    g_pools.chunkLeft -= bytes;
    HeaderOf(payload) = {std::uint32_t(sizeClass), 0, nullptr};
    return payload;
}

void Free(void* payload) {
    if (!payload) return;
    std::lock_guard<std::mutex> hold(g_lock);
    const Header& h = HeaderOf(payload);
    if (h.sizeClass == kLarge) return std::free(h.raw);
    auto* b = static_cast<FreeBlock*>(payload);
    b->next = g_pools.free[h.sizeClass];
    g_pools.free[h.sizeClass] = b;
}

}  // namespace

void UseBulletBlockPools() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

BulletBlockStats BulletBlockCounters() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_pools.stats;
}

}  // namespace gulch::physics
