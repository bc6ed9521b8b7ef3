#pragma once
// The synthetic full-load town: the town scene plus what a busy game puts in
// it before any game logic runs. Built on a loaded "town" scene:
//   - a navigation surface (built from the town's ground and buildings);
//   - 90 walking characters, each with a capsule, a kinematic body, an agent,
//     an animator and a character renderer, re-targeted every 30 frames
//     (3 a frame, staggered);
//   - 3,000 goods items lying in 30 piles (a mesh renderer each);
//   - 30 trigger pads;
//   - the coin pool warmed to what the banks fill their piles with.
// The same seed builds the same town and sends the walkers to the same points.
#include "platform/core/object.h"
#include "platform/nav/nav_components.h"
#include "platform/scene/engine.h"

#include <cstdint>
#include <random>
#include <vector>

namespace gulch::bench {

struct FullTownCounts {
    int walkers = 90;
    int piles = 30;
    int itemsPerPile = 100;
    int pads = 30;
    int retargetFrames = 30;  // each walker gets a new destination this often
    // The quality the game's characters use (Low: as free of overlaps as High
    // in this town, see BM_FullTownCrowdLook, at 40 % of its cost).
    nav::AvoidanceQuality avoidance = nav::AvoidanceQuality::Low;
};

class FullTown {
public:
    FullTown(Engine& engine, FullTownCounts counts = {}, std::uint32_t seed = 7);
    // Re-targets this frame's share of the walkers; call once before each Step.
    void Drive();
    // Fills the pools to the peak the town's own logic takes them to; call once the town has
    // run its first frames (its pools and banks are up).
    void WarmPools(Engine& engine);
    const std::vector<Ref<NavMeshAgent>>& Walkers() const { return walkers_; }

private:
    Vec3 RandomPoint();
    FullTownCounts counts_;
    std::mt19937 rng_;
    std::vector<Ref<NavMeshAgent>> walkers_;
    long frame_ = 0;
};

}  // namespace gulch::bench
