#pragma once
// Walking a hand to a pile, a stand or a resource. Hands gather round the same
// few places, and the crowd keeps the later ones off the spot itself: a hand
// counts as there once it stands within `reach` of the point (flat distance),
// or once the crowd has held it still for half a second within kCrowdReach.
// There it stops where it stands: short of the agent's own goal it would walk
// on, and its walking pose would end a cutting clip.
#include "player/nav_agent.h"
#include "platform/scene/engine.h"

#include <limits>

namespace gulch {

inline constexpr float kCrowdReach = 3.f;

// Walks the agent to the point and calls `then` once, on arrival. The
// callable lives in the routine's pooled frame: a walk allocates nothing.
template <typename F>
Routine WalkNear(NavAgent& agent, Vec3 point, float reach, F then) {
    constexpr float kHeldStill = 0.5f;  // seconds without progress that count as held by the crowd
    constexpr float kProgress = 0.02f;  // less than this closer counts as no progress
    float closest = std::numeric_limits<float>::infinity();
    float still = 0.f;
    for (;;) {
        co_await NextFrame{};
        Vec3 d = agent.GetTransform().Position() - point;
        d.y = 0.f;
        const float distance = glm::length(d);
        if (distance <= reach) break;
        if (distance < closest - kProgress) {
            closest = distance;
            still = 0.f;
        } else {
            still += Engine::Get().GetTime().DeltaTime();
        }
        if (distance <= kCrowdReach && still >= kHeldStill) break;
    }
    if (NavMeshAgent* a = agent.Agent.Get()) a->ResetPath();
    // Arrived: the agent's own arrival check ends too, and does not take the
    // stop for a destination it cannot reach.
    agent._hasReachedDestination = true;
    then();
}

}  // namespace gulch
