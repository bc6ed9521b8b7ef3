/*
 * Tracks one wave's living enemies and tells the battle controller when the wave starts, joins and
 * is emptied. Deaths shrink the list, and the last one enables the loot collider before the
 * controller is told.
 */
#include "battle/wave.h"

#include "battle/battle_controller.h"
#include "battle/cowboy.h"
#include "battle/loot_money.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "platform/physics/collider_components.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(Wave) {
    t.Field("lootCollider", &Wave::lootCollider);
    t.Field("enemies", &Wave::enemies);
    t.Field("interval", &Wave::interval);
    t.Op("CowboyDeathCallback", &Wave::CowboyDeathCallback);
    t.Op("Setup", &Wave::Setup);
}

void Wave::Start() {
    if (BattleController* battle = Manager::BattleController()) battle->WaveStarted(this);
    StartRoutine(Join());
}

Routine Wave::Join() {
    if (interval > 0.f) co_await Helper::WaitFor(interval);
    // Set before JoinWave, so HasJoined is already true for whatever that call runs.
    joined_ = true;
    if (BattleController* battle = Manager::BattleController()) battle->JoinWave(this);
}

void Wave::CowboyDeathCallback(Ref<Transform> target) {
    auto it = std::find(enemies.begin(), enemies.end(), target);
    // Deaths from other waves arrive here too and are ignored, as is a repeated report, since its
    // entry is already erased.
    if (!target.Get() || it == enemies.end()) return;
    enemies.erase(it);
    if (!enemies.empty()) return;
    if (Collider* c = lootCollider.Get()) c->SetEnabled(true);
    if (BattleController* battle = Manager::BattleController()) battle->CheckWaves(this);
}

void Wave::Setup() {
    lootCollider = nullptr;
    if (LootMoney* loot = GetComponentInChildren<LootMoney>(true))
        lootCollider = loot->GetSceneObject().GetComponent<Collider>();
    // Emptied first, so running Setup again lists no enemy twice.
    enemies.clear();
    for (Cowboy* c : GetSceneObject().GetComponentsInChildren<Cowboy>(true))
        enemies.push_back(Ref<Transform>(&c->GetTransform()));
}

}  // namespace gulch
