#pragma once
// BattleController: the battle's hub, reached as Manager::BattleController.
// It owns the channel on which every cowboy's death is announced, keeps the
// waves that have joined and not yet been cleared, and the loot piles; it
// ends the battle with a win half a second (real time) after the last pile
// is looted.
//
// Once the last pile is looted the win is decided: the player's death during
// the half-second before it is declared reports no loss.
#include "frame/events.h"
#include "platform/scene/component.h"

#include <vector>

namespace gulch {

class LootMoney;
class Wave;

class BattleController : public Behaviour {
    GULCH_OBJECT(BattleController, Behaviour)
public:
    static constexpr float kWinDelay = 0.5f;

    Ref<TransformEvent> CowboyDeath;  // raised with a cowboy's transform when it dies
    std::vector<Ref<Wave>> _Waves;     // joined and not cleared since, in joining order
    std::vector<Ref<LootMoney>> _Loot; // every loot pile that has started, in start order
    int coinCount = 0;                 // money looted in this battle (value, not items)
    Ref<VoidEvent> AllBattleClear;     // raised when no wave is left to fight
    bool isBattle = false;             // from the switch to the battle until the scene reloads
    int currentLoot = 0;               // loot piles looted so far

    void SetBattle(bool on) { isBattle = on; }
    // The start button: every cowboy in the shown arena takes part in the battle.
    void StartFight();

    // A pile reports it has been emptied; `coins` is the money it held.
    void OnLootMoney(int coins);
    // A wave reports that its last enemy died.
    void CheckWaves(Wave* wave);
    // A wave reports its first frame: until it joins or is cleared it still counts as a foe.
    void WaveStarted(Wave* wave);
    // A wave's interval has passed: it joins the list unless it has no enemy left.
    void JoinWave(Wave* wave);

    // Every pile is looted: the win is decided (declared kWinDelay later).
    bool IsWon() const { return won_; }
    int GetCoinCount() const { return coinCount; }
    int GetCurrentLoot() const { return currentLoot; }
    int WaveCount() const { return static_cast<int>(_Waves.size()); }
    int LootCount() const { return static_cast<int>(_Loot.size()); }

private:
    std::vector<Ref<Wave>> waiting_;  // started, neither joined nor cleared
    bool won_ = false;
};

}  // namespace gulch
