/*
 * Keeps the battle's two tallies, waves and loot. A wave goes from waiting_ to _Waves when it
 * joins, and CheckWaves takes it out of both and raises AllBattleClear when no foes remain. That
 * event does not decide the win: OnLootMoney does, once as many piles are looted as _Loot lists.
 */
#include "battle/battle_controller.h"

#include "battle/cowboy.h"
#include "battle/game_result.h"
#include "battle/loot_money.h"
#include "battle/wave.h"
#include "frame/manager.h"
#include "goods/ui_manager.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

#include <algorithm>
#include <string>

namespace gulch {

GULCH_DEFINE(BattleController) {
    t.Field("CowboyDeath", &BattleController::CowboyDeath);
    t.Field("_Waves", &BattleController::_Waves);
    t.Field("_Loot", &BattleController::_Loot);
    t.Field("coinCount", &BattleController::coinCount);
    t.Field("AllBattleClear", &BattleController::AllBattleClear);
    t.Field("isBattle", &BattleController::isBattle);
    t.Field("currentLoot", &BattleController::currentLoot);
    t.Op("SetBattle", &BattleController::SetBattle);
    t.Op("StartFight", &BattleController::StartFight);
    t.Op("OnLootMoney", &BattleController::OnLootMoney);
    t.Op("IsWon", &BattleController::IsWon);
    t.Op("GetCoinCount", &BattleController::GetCoinCount);
    t.Op("GetCurrentLoot", &BattleController::GetCurrentLoot);
    t.Op("WaveCount", &BattleController::WaveCount);
    t.Op("LootCount", &BattleController::LootCount);
}

namespace {
template <typename T> bool Erase(std::vector<Ref<T>>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), Ref<T>(item));
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

// Sets the flag on the cowboys only; the controller's own isBattle is changed through SetBattle.
void BattleController::StartFight() {
    for (Cowboy* c : Engine::Get().FindObjectsOfType<Cowboy>()) c->SetIsBattle(true);
}

// A null wave or one already waiting is ignored, so a single Erase is enough to remove it later.
void BattleController::WaveStarted(Wave* wave) {
    if (wave && std::find(waiting_.begin(), waiting_.end(), Ref<Wave>(wave)) == waiting_.end())
        waiting_.push_back(wave);
}

void BattleController::JoinWave(Wave* wave) {
    if (!wave) return;
    // Done before the check for enemies, so an empty wave leaves waiting_ too, and no wave sits in
    // both lists.
    Erase(waiting_, wave);
    if (wave->enemies.empty()) return;
    if (std::find(_Waves.begin(), _Waves.end(), Ref<Wave>(wave)) == _Waves.end()) _Waves.push_back(wave);
}

// The wave is removed before the count, or it would hold back its own all-clear. If wave A has
// joined and B waits with three enemies, clearing A raises nothing; clearing B afterwards raises
// the event.
void BattleController::CheckWaves(Wave* wave) {
    Erase(waiting_, wave);
    Erase(_Waves, wave);
    // A wave still waiting to join is a foe to come: the all-clear waits for it.
    const bool foesToCome =
        std::any_of(waiting_.begin(), waiting_.end(), [](const Ref<Wave>& w) { return w.Get() && !w->enemies.empty(); });
    if (_Waves.empty() && !foesToCome)
        if (VoidEvent* e = AllBattleClear.Get()) e->Raise();
}

void BattleController::OnLootMoney(int coins) {
    coinCount += coins;
    if (UIManager* ui = Manager::UIManager()) {
        // The labels show the running total, not this pile's share: piles of 50 and 30 give +50,
        // then +80. Both are kept current as either result may follow.
        const std::string label = "+" + std::to_string(coinCount);
        if (Text* t = ui->winMoneyText.Get()) t->SetText(label);
        if (Text* t = ui->lossMoneyText.Get()) t->SetText(label);
    }
    ++currentLoot;
    // With three piles listed, the first two calls return here and the third decides the win; won_
    // keeps a later call from scheduling a second report.
    if (won_ || currentLoot < static_cast<int>(_Loot.size())) return;
    won_ = true;
    tween::Tween::DelayedCall(kWinDelay, [] { game_result::ReportWin(); }, true).SetTarget(this);
}

}  // namespace gulch
