/*
 * Decides at each physics step whether an ally holds, keeps walking or picks a new enemy.
 * chaseTarget is the latch between steps: ChaseEnemy sets it after a successful pick, and gaining
 * or losing a target, or dying, clears it. The chase hooks tell HorseAlly whether there is
 * anything to run for, and its own routine turns that into the horse's animation.
 */
#include "battle/ally_cowboy.h"

#include "battle/chase_target.h"
#include "battle/player_cowboy.h"
#include "frame/constants.h"
#include "frame/helper.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(AllyCowboy) {
    t.Field("chaseTarget", &AllyCowboy::chaseTarget);
    t.Op("ChaseEnemy", &AllyCowboy::ChaseEnemy);
    t.Op("StopChase", &AllyCowboy::StopChase);
}
GULCH_DEFINE(SimpleAlly) {}
GULCH_DEFINE(HorseAlly) {
    t.Field("HorseAnimator", &HorseAlly::HorseAnimator);
    t.Field("isWaveComplete", &HorseAlly::isWaveComplete);
    t.Op("HasPathLeft", &HorseAlly::HasPathLeft);
}

// The search keeps an ally from being listed twice. Without a player's cowboy it joins no list,
// but the first-frame hook still runs.
void AllyCowboy::Start() {
    if (PlayerCowboy* player = PlayersCowboy()) {
        auto& allies = player->_ally;
        if (std::find(allies.begin(), allies.end(), Ref<Cowboy>(this)) == allies.end()) allies.emplace_back(this);
    }
    OnFirstFrame();
}

void AllyCowboy::OnFixedUpdate() {
    NavMeshAgent* agent = Agent.Get();
    // Tested before the chase, so a target in view halts the walk, and the cleared flag makes the
    // ally pick afresh once the target is gone.
    if (target.Get() || isDead) {
        chaseTarget = false;
        if (agent) agent->isStopped = true;
        return;
    }
    if (chaseTarget) {
        if (agent) agent->isStopped = false;
        return;
    }
    if (isBattle) ChaseEnemy();
}

// Neither early return sets chaseTarget, so in battle OnFixedUpdate tries again at the next step
// and notices a wave that joins later.
void AllyCowboy::ChaseEnemy() {
    const chase::Pick pick = chase::PickEnemy();
    if (pick.noWave) {
        log::Info("klasjhfklsdhfjklhs");
        StopChase();
        return;
    }
    // Waves are listed but none has a living enemy left: nothing to walk to yet.
    if (!pick.enemy) {
        StopChase();
        return;
    }
    if (NavMeshAgent* agent = Agent.Get()) agent->isStopped = false;
    // This is the enemy's position at the moment of the pick; the walk does not follow an enemy
    // that moves on.
    SetDestination(pick.enemy->Position());
    chaseTarget = true;
    OnChaseStarted();
}

void AllyCowboy::StopChase() {
    if (NavMeshAgent* agent = Agent.Get()) agent->isStopped = true;
    SetDestination(CachedTransform->Position());
    OnChaseStopped();
}

void AllyCowboy::OnNullSetTarget() { chaseTarget = false; }
void AllyCowboy::OnCowboyDeathCallback() { chaseTarget = false; }

// A path still being computed counts as none, as its remaining distance means nothing yet. With a
// stopping distance of 2, 5 left gives true and 1.5 gives false.
bool HorseAlly::HasPathLeft() const {
    const NavMeshAgent* agent = Agent.Get();
    if (!agent || agent->isStopped || !agent->hasPath() || agent->pathPending()) return false;
    return agent->remainingDistance() > StoppingDistance();
}

void HorseAlly::OnFirstFrame() { StartRoutine(RunHorse()); }

// Loops for good and writes the flag at every check, so the horse's gait can lag behind its
// movement by one interval.
Routine HorseAlly::RunHorse() {
    for (;;) {
        if (Animator* horse = HorseAnimator.Get())
            horse->SetBool(AnimatorParams::HorseRun, !isWaveComplete && HasPathLeft());
        co_await Helper::WaitFor(kRunCheckSeconds);
    }
}

}  // namespace gulch
