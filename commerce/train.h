#pragma once
// Train: the visiting train and its wagons (Buggy). It counts down, rolls in
// along its local x axis from `from` to `station`, and waits there. On a goods
// visit every wagon taking part orders goods; once each has reported its order
// full the horn blows and, 0.5 s later, the train leaves for `to`, counting down
// the next visit from the moment it pulls out. It comes back as the gold train:
// the wagons show the money their deliveries earned, and once every wagon's
// money is collected the same visit turns into a goods visit with new orders.
// The state is saved under "Train" (TrainData) and resumed after a restart.
//
// Phases are saved with the orders that belong to them: the gold flag flips
// when a departure starts (the load is already paid for by then), and a gold
// visit draws its new orders the moment its money is collected, so a save at
// any moment restores one consistent phase and nothing is paid twice.
//
// A wagon bought during a visit (UnlockBuggy) joins from the next arrival: only
// wagons shown at this visit's set-up take part in its orders.
#include "frame/cached_behaviour.h"

#include <string>
#include <vector>

namespace gulch {

class AudioSource;
class Buggy;
class ParticleSystem;
class SceneObject;
class Text;
class TweenAnimation;

struct TrainBuggy {
    GULCH_RECORD(TrainBuggy)
    bool isReadyToUnlock = false;  // bought (set by its unlock pad)
    bool isUnlock = false;         // takes part in the orders
};

struct TrainData {
    GULCH_RECORD(TrainData)
    float coolDown = 0.f;    // seconds left before the next arrival [>= 0]
    bool isWaiting = false;  // standing at the station
    bool isGold = false;     // carrying money to collect instead of orders
    std::vector<::gulch::TrainBuggy> _TrainBuggies;  // one per wagon slot, same order as _Buggies
};

class Train : public CachedBehaviour {
    GULCH_OBJECT(Train, CachedBehaviour)
public:
    static constexpr const char* kFileName = "Train";

    float from = -40.f;    // local x where an arrival starts
    float station = 0.f;   // local x of the station stop
    float to = 40.f;       // local x where a departure ends
    float speed = 8.f;     // local units per second [> 0]
    float coolDown = 60.f; // seconds between a departure and the next arrival [>= 0]
    std::vector<Ref<Buggy>> _Buggies;  // the wagons, in slot order
    TrainData _TrainData;
    Ref<ParticleSystem> smoke;         // chimney smoke, from an arrival's start to a departure's end
    std::vector<Ref<TweenAnimation>> _tweenAnimations;  // played while moving, paused at the station
    int finishOrder = 0;  // wagons that have reported the current phase
    int totalOrder = 0;   // wagons taking part in the current phase
    Ref<AudioSource> _audioSource;     // the running sound
    Ref<Text> countdownText;           // the station board's "time to the next train"
    Ref<SceneObject> countdownBoard;   // shown while the train is away

    // Marks a wagon bought; idempotent (replayed by its pad at every start).
    void UnlockBuggy(int index);
    // One wagon's order is full.
    void FinishBuggyOrder();
    // One wagon's money is all collected.
    void FinishMoneyCollection();
    // Departs for `to`; the next countdown starts at once.
    void LeaveStation();
    void SaveData();
    void LoadData();

    // True while the wagons' reports of their order (goods) or money (gold)
    // count: the train stands at the station in that phase.
    bool AcceptsOrderReports() const { return _TrainData.isWaiting && !_TrainData.isGold; }
    bool AcceptsMoneyReports() const { return _TrainData.isWaiting && _TrainData.isGold; }
    // True while the train rolls in or out.
    bool IsMoving() const;
    // Whole seconds left on the countdown, rounded up (0 while at the station).
    int SecondsLeft() const;

    void Start() override;

private:
    void StartCountdown();
    void ShowCountdown();
    void Arrive();
    void ArriveWaiting();
    void OnArrived();
    void SetUpBuggies();
    void GenerateOrders();
    void CheckPhaseDone();
    void AllOrdersFull();
    void TurnToGoodsVisit();
    void OnDeparted();
    void ScaleLabels(float to, float seconds, float delay, bool show);
    void PlayMotion(bool on);
    bool Joined(std::size_t slot) const;
    Buggy* BuggyAt(std::size_t slot) const;

    std::string countdownId_, moveId_, phaseId_;
    bool phaseClosed_ = false;  // the current phase has ended (a departure or a turn is under way)
    bool leaving_ = false;
    int shownSeconds_ = -1;
};

}  // namespace gulch
