#include "player/nav_agent.h"

#include "frame/constants.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

#include <cmath>
#include <limits>

namespace gulch {

GULCH_DEFINE(NavAgent) {
    t.Field("Agent", &NavAgent::Agent);
    t.Field("_hasReachedDestination", &NavAgent::_hasReachedDestination);
    t.Field("stoppingThreshold", &NavAgent::stoppingThreshold);
    t.Op("StoppingDistance", &NavAgent::StoppingDistance);
}

GULCH_DEFINE(NavWalker) {
    t.Field("arrivals", &NavWalker::arrivals);
    t.Op("WalkTo", &NavWalker::WalkTo);
}

namespace {
// How long an agent may stand still short of its destination, with its path
// computed, before the destination counts as unreachable for the log.
constexpr float kUnreachableAfterSeconds = 1.f;
// Less progress than this along the path counts as none.
constexpr float kProgress = 0.05f;
// How long an agent within its stopping distance may be held off its point by
// others, making no progress, before it counts as arrived.
constexpr float kHeldOffSeconds = 0.5f;
}  // namespace

void NavAgent::Awake() {
    CachedAnimator::Awake();
    // A walker (a customer from the hotel) starts its first arrival check when it first walks.
    ReserveRoutines(8);
    Agent = GetComponent<NavMeshAgent>();
}

float NavAgent::StoppingDistance() const {
    const NavMeshAgent* agent = Agent.Get();
    return (agent ? agent->stoppingDistance : 0.f) + stoppingThreshold.Value();
}

void NavAgent::SetDestination(Vec3 destination, std::function<void()> onDestinationReached) {
    _onDestinationReached = std::move(onDestinationReached);
    _hasReachedDestination = false;
    reportedUnreachable_ = false;
    stillSeconds_ = 0.f;
    closest_ = std::numeric_limits<float>::infinity();
    if (NavMeshAgent* agent = Agent.Get()) {
        agent->SetEnabled(true);
        if (!agent->SetDestination(destination)) {
            log::Warning("{} cannot reach ({:.1f}, {:.1f}, {:.1f}): no walkable point near it", GetName(),
                         destination.x, destination.y, destination.z);
            reportedUnreachable_ = true;
        }
    }
    // The check runs at once and may arrive and call back inside StartRoutine;
    // a callback that sets a new destination owns arrival_ from then on.
    const unsigned generation = ++generation_;
    StopRoutine(arrival_);
    RoutineHandle check = StartRoutine(ArrivalCheck());
    if (generation_ == generation) arrival_ = check;
}

Routine NavAgent::ArrivalCheck() {
    while (!_hasReachedDestination) {
        NavMeshAgent* agent = Agent.Get();
        if (!agent) co_return;
        if (agent->pathPending()) {
            co_await NextFrame{};
            continue;
        }
        const Vec3 velocity = agent->velocity();
        const float remaining = agent->remainingDistance();
        // Progress along the path, not speed: pressed against an obstacle or
        // held off by other agents it jitters without getting closer.
        if (remaining < closest_ - kProgress) {
            closest_ = remaining;
            stillSeconds_ = 0.f;
        } else {
            stillSeconds_ += Engine::Get().GetTime().DeltaTime();
        }
        if (!(remaining <= StoppingDistance())) {
            // Short of the goal with the path known and no longer getting closer:
            // it will not arrive.
            if (!reportedUnreachable_ && stillSeconds_ >= kUnreachableAfterSeconds) {
                Vec3 d = agent->destination();
                log::Warning("{} cannot reach ({:.1f}, {:.1f}, {:.1f}): it stopped {:.1f} m short", GetName(), d.x, d.y,
                             d.z, remaining);
                reportedUnreachable_ = true;
            }
            co_await NextFrame{};
            continue;
        }
        // Within the stopping distance it has arrived once it stands still, or
        // once others have held it there without progress for a moment (they
        // stand where it was going): waiting for them would be waiting for ever.
        if (agent->hasPath() && glm::dot(velocity, velocity) != 0.f && stillSeconds_ < kHeldOffSeconds) {
            co_await NextFrame{};
            continue;
        }
        _hasReachedDestination = true;
    }
    if (_onDestinationReached) {
        // The callback may set a new destination, which replaces this one.
        auto callback = _onDestinationReached;
        callback();
    }
}

void NavAgent::FixedUpdate() {
    if (IsPlayerCombatComponent()) return;
    const NavMeshAgent* agent = Agent.Get();
    PlayAnim(AnimatorParams::Movement, agent ? glm::length(agent->velocity()) : 0.f);
    OnFixedUpdate();
}

void NavAgent::LookTowards(Vec3 destination) {
    Tween::LookAt(GetTransform(), destination, 0.1f, true);
}

void NavAgent::LookTowards(Quat rotation) { Tween::Rotate(GetTransform(), rotation, 0.2f); }

void NavWalker::WalkTo(Transform* target) {
    if (!target) return;
    SetDestination(target->Position(), [this] { ++arrivals; });
}

}  // namespace gulch
