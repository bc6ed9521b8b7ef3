/*
 * Chooses an enemy in two passes over a wave, first counting the living and then walking to a
 * randomly drawn one. Both passes use Living, so the count and the walk agree.
 */
#include "battle/chase_target.h"

#include "battle/battle_controller.h"
#include "battle/cowboy.h"
#include "battle/wave.h"
#include "frame/manager.h"
#include "platform/core/random.h"

namespace gulch::chase {

namespace {

// A listed enemy that can still be fought.
bool Living(const Ref<Transform>& t) {
    const Transform* enemy = t.Get();
    if (!enemy || !enemy->GetSceneObject().ActiveInHierarchy()) return false;
    const Cowboy* c = enemy->GetSceneObject().GetComponent<Cowboy>();
    // An active enemy without a Cowboy component has no death flag to read and counts as living.
    return !c || !c->isDead;
}

}  // namespace

Pick PickEnemy() {
    Pick pick;
    const BattleController* battle = Manager::BattleController();
    if (!battle || battle->_Waves.empty()) {
        pick.noWave = true;
        return pick;
    }
    for (const Ref<Wave>& w : battle->_Waves) {
        const Wave* wave = w.Get();
        if (!wave) continue;
        int living = 0;
        for (const Ref<Transform>& e : wave->enemies) living += Living(e);
        if (living == 0) continue;
        // The draw is a position among the living only. With A dead and B and C alive, living is
        // 2; a draw of 1 skips A, passes B and returns C.
        int n = random::Range(0, living);
        for (const Ref<Transform>& e : wave->enemies) {
            if (!Living(e)) continue;
            if (n-- == 0) {
                pick.enemy = e.Get();
                return pick;
            }
        }
    }
    // Here noWave is false and enemy is null, which lets the caller tell waves without living
    // enemies from no waves at all.
    return pick;
}

}  // namespace gulch::chase
