#pragma once
// Private to the physics module: where Bullet's memory comes from.
#include <cstddef>

namespace gulch::physics {

// Routes every Bullet allocation through block pools sized in 16-byte steps:
// a freed block waits for the next one of its size instead of going back to
// the heap, so the broadphase proxies, tree nodes and contact algorithms that
// Bullet makes and frees as colliders are switched on and off (pooled bullets,
// goods items) stop reaching malloc once the town is warm. Large or
// over-aligned blocks go to the heap as before. Idempotent; called before the
// first Bullet object is made, since a block must be freed by the allocator
// that made it.
void UseBulletBlockPools();

struct BulletBlockStats {
    std::size_t heapCalls = 0;     // chunks and large blocks taken from the heap
    std::size_t pooledBlocks = 0;  // blocks handed out from the pools (new or reused)
};
BulletBlockStats BulletBlockCounters();

}  // namespace gulch::physics
