#pragma once
// NavAgent: the base of every character that walks by itself on the
// navigation mesh. SetDestination starts the agent and one arrival check that
// runs once per frame and calls the callback when the agent has stopped within
// StoppingDistance of the destination; a new destination replaces the old one
// and its pending callback. Each physics step drives the Movement animation
// from the agent's actual speed, then calls OnFixedUpdate for subclasses.
// A destination the agent cannot reach is logged once per destination.
#include "frame/cached_animator.h"
#include "frame/variables.h"
#include "platform/nav/nav_components.h"

#include <functional>

namespace gulch {

class NavAgent : public CachedAnimator {
    GULCH_OBJECT(NavAgent, CachedAnimator)
public:
    Ref<NavMeshAgent> Agent;  // on its own object, found on creation
    std::function<void()> _onDestinationReached;
    bool _hasReachedDestination = false;
    FloatReference stoppingThreshold;  // added to the agent's stopping distance [>= 0, metres]

    // The agent's stopping distance + stoppingThreshold.
    float StoppingDistance() const;
    // Walks to destination, then calls onDestinationReached (may be empty) once.
    void SetDestination(Vec3 destination, std::function<void()> onDestinationReached = {});
    // Turns to face the point over 0.1 s, about the vertical axis only.
    void LookTowards(Vec3 destination);
    // Turns to the rotation over 0.2 s.
    void LookTowards(Quat rotation);
    // Called at the end of each physics step (combatants override it).
    virtual void OnFixedUpdate() {}

    void Awake() override;
    void FixedUpdate() override;

protected:
    NavAgent() = default;
    // The player's own combat component: its movement animation is the player controller's.
    virtual bool IsPlayerCombatComponent() const { return false; }

private:
    Routine ArrivalCheck();
    RoutineHandle arrival_;
    unsigned generation_ = 0;
    bool reportedUnreachable_ = false;
    float stillSeconds_ = 0.f;
    float closest_ = 0.f;
};

// A NavAgent with nothing of its own, for walking props and tests.
class NavWalker final : public NavAgent {
    GULCH_OBJECT(NavWalker, NavAgent)
public:
    // Walks to the object's position (scene-bound).
    void WalkTo(Transform* target);
    int arrivals = 0;  // arrivals through WalkTo
};

}  // namespace gulch
