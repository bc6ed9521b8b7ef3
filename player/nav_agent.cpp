#include "player/nav_agent.h"

#include "frame/constants.h"
#include "platform/tween/tween.h"

#include <cmath>

namespace gulch {

GULCH_DEFINE(NavAgent) {
    t.Field("Agent", &NavAgent::Agent);
    t.Field("_hasReachedDestination", &NavAgent::_hasReachedDestination);
    t.Field("stoppingThreshold", &NavAgent::stoppingThreshold);
}

void NavAgent::Awake() {
    CachedAnimator::Awake();
    Agent = GetComponent<NavMeshAgent>();
}

float NavAgent::StoppingDistance() const {
    const NavMeshAgent* a = Agent.Get();
    return (a ? a->stoppingDistance : 0.f) + stoppingThreshold.Value();
}

void NavAgent::SetDestination(Vec3 destination, std::function<void()> onDestinationReached) {
    _onDestinationReached = std::move(onDestinationReached);
    _hasReachedDestination = false;
    if (NavMeshAgent* a = Agent.Get()) {
        a->SetEnabled(true);
        a->SetDestination(destination);
    }
    StopRoutine(arrival_);
    arrival_ = StartRoutine(ArrivalCheck());
}

Routine NavAgent::ArrivalCheck() {
    while (!_hasReachedDestination) {
        const NavMeshAgent* a = Agent.Get();
        if (!a) co_return;
        if (a->pathPending() || !(a->remainingDistance() <= StoppingDistance()) ||
            (a->hasPath() && glm::dot(a->velocity(), a->velocity()) != 0.f)) {
            co_await NextFrame{};
            continue;
        }
        _hasReachedDestination = true;
    }
    if (_onDestinationReached) _onDestinationReached();
}

void NavAgent::LookTowards(Vec3 destination) {
    tween::Tween::LookAt(GetTransform(), destination, 0.1f, /*yOnly=*/true);
}

void NavAgent::LookTowards(Quat rotation) { tween::Tween::Rotate(GetTransform(), rotation, 0.2f); }

void NavAgent::FixedUpdate() {
    if (IsPlayerCombatComponent()) return;
    if (const NavMeshAgent* a = Agent.Get()) PlayAnim(AnimatorParams::Movement, glm::length(a->velocity()));
    OnFixedUpdate();
}

}  // namespace gulch
