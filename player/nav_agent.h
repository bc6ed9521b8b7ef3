#pragma once
// NavAgent: the base of every character that walks by itself on the
// navigation mesh. SetDestination starts the agent and one arrival check,
// which calls back once the agent has stopped within StoppingDistance of the
// destination. Each physics step drives the Movement float from the agent's
// speed and calls OnFixedUpdate for subclasses.
#include "frame/cached_animator.h"
#include "frame/variables.h"
#include "platform/nav/nav_components.h"

#include <functional>

namespace gulch {

class NavAgent : public CachedAnimator {
    GULCH_OBJECT(NavAgent, CachedAnimator)
public:
    Ref<NavMeshAgent> Agent;                     // on the same object, found on creation
    std::function<void()> _onDestinationReached; // of the last SetDestination
    bool _hasReachedDestination = false;
    FloatReference stoppingThreshold;            // added to the agent's stopping distance

    // The agent's stopping distance plus stoppingThreshold.
    float StoppingDistance() const;
    // Walks to destination, then calls onDestinationReached (may be empty) once.
    void SetDestination(Vec3 destination, std::function<void()> onDestinationReached = {});
    void LookTowards(Vec3 destination);
    void LookTowards(Quat rotation);

    void Awake() override;
    void FixedUpdate() override;
    // Called at the end of each physics step (not for the player's own cowboy).
    virtual void OnFixedUpdate() {}

protected:
    NavAgent() = default;
    // True for the player's combat component, whose movement is the player controller's.
    virtual bool IsPlayerCombatComponent() const { return false; }

private:
    Routine ArrivalCheck();
    RoutineHandle arrival_;
};

}  // namespace gulch
