/*
 * Pays out a pile item by item while the player stands on it. Entering starts two things side by
 * side: a tween that shortens enumeratorTime and the Collect routine that waits that long between
 * calls to TakeOne. Leaving stops both, and the shrunken list is all that needs remembering for
 * the next visit. Start must run before collection, since it fixes the total that is reported at
 * the end.
 */
#include "battle/loot_money.h"

#include "battle/battle_controller.h"
#include "frame/constants.h"
#include "frame/manager.h"
#include "goods/collectible.h"
#include "goods/feedback.h"
#include "goods/ui_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/physics/collider_components.h"
#include "platform/tween/tween.h"
#include "player/player_controller.h"

namespace gulch {

GULCH_DEFINE(LootMoney) {
    t.Field("_Collectibles", &LootMoney::_Collectibles);
    t.Field("isCollected", &LootMoney::isCollected);
    t.Field("isLooted", &LootMoney::isLooted);
    t.Field("enumeratorTime", &LootMoney::enumeratorTime);
    t.Field("CachedID", &LootMoney::CachedID);
    t.Field("totalCollectibles", &LootMoney::totalCollectibles);
    t.Field("totalValue", &LootMoney::totalValue);
    t.Field("_AudioSource", &LootMoney::_AudioSource);
    t.Op("Setup", &LootMoney::Setup);
    t.Op("ItemCount", &LootMoney::ItemCount);
}

void LootMoney::Start() {
    CachedID = GetInstanceID();
    if (BattleController* battle = Manager::BattleController()) battle->_Loot.push_back(Ref<LootMoney>(this));
    totalCollectibles = ItemCount();
    // Summed now because TakeOne empties the list, so the worth could not be worked out at the
    // end.
    totalValue = 0;
    for (const Ref<Collectible>& r : _Collectibles)
        if (const Collectible* c = r.Get()) totalValue += c->count;
}

void LootMoney::OnTriggerEnter(Collider& other) {
    if (isCollected || !other.CompareTag(Tags::PLAYER)) return;
    isCollected = true;
    // Ends any earlier speed-up first, so that two tweens do not drive enumeratorTime at once. The
    // new one starts from kSlowest again.
    tween::Tween::Kill(CachedID);
    tween::Tween::To(enumeratorTime, kFastest, kSpeedUpSeconds).SetFrom(kSlowest).SetId(CachedID).SetTarget(this);
    _OnCollectingMoney = StartRoutine(Collect());
}

void LootMoney::OnTriggerExit(Collider& other) {
    if (!isCollected || !other.CompareTag(Tags::PLAYER)) return;
    tween::Tween::Kill(CachedID);
    isCollected = false;
    // Items already in flight still arrive, as their jumps are tweens of their own.
    StopRoutine(_OnCollectingMoney);
}

Routine LootMoney::Collect() {
    while (!_Collectibles.empty()) {
        TakeOne();
        // The tween lowers enumeratorTime continuously: a plain wait, not a
        // cached one, or the cache would grow by one entry per item.
        co_await WaitForSeconds{enumeratorTime};
    }
}

void LootMoney::TakeOne() {
    Collectible* item = _Collectibles.back().Get();
    // Removed before the tests below, so an empty reference or a missing player still shortens the
    // list and Collect comes to an end.
    _Collectibles.pop_back();
    PlayerController* player = Manager::PlayerController();
    if (item && player) {
        Feedback::PlayAudio(_AudioSource.Get());
        tween::Tween::Kill(item->CachedID);
        // Parented before the jump, so the local end point (0, 1, 0) is one unit above the
        // player's origin and moves along with the player.
        item->GetTransform().SetParent(&player->GetTransform());
        if (UIManager* ui = Manager::UIManager()) ui->OnCollectCollectible(item);
        Ref<SceneObject> object(&item->GetSceneObject());
        tween::Tween::LocalJump(item->GetTransform(), {0, 1, 0}, 1.f, 1, kFlightSeconds).OnComplete([object] {
            if (SceneObject* o = object.Get()) o->SetActive(false);
        });
    }
    // Counted with its last item: a player who steps off at once still loots it.
    if (!_Collectibles.empty() || isLooted) return;
    isLooted = true;
    if (BattleController* battle = Manager::BattleController()) battle->OnLootMoney(totalValue);
}

void LootMoney::Setup() {
    _Collectibles.clear();
    for (Collectible* c : GetSceneObject().GetComponentsInChildren<Collectible>(true)) _Collectibles.push_back(c);
}

}  // namespace gulch
