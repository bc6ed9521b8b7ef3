#pragma once
// Buggy: one wagon of the train. On a goods visit it orders a number of goods
// of one kind (a multiple of ten); the player standing in its trigger volume
// hands them over one at a time, faster and faster, and every unit counted
// puts one money item worth `collectiblePrice` aside (the money layout is
// hidden on a goods visit). On the following gold visit the player collects
// that money from the wagon. The wagon reports each phase to its train once
// (isDone) and saves its order under `FileName`.
//
// Invariant: every unit counted into qty has its money item in
// moneyCollectibles in the same step, whoever delivered it (the player or a
// train helper), so an interruption never loses a unit's pay.
#include "frame/cached_behaviour.h"
#include "goods/collectible_type.h"
#include "platform/core/math.h"

#include <string>
#include <vector>

namespace gulch {

class AudioSource;
class Collectible;
class Collider;
class RequiredCollectibleUI;
class Train;

struct BuggyData {
    GULCH_RECORD(BuggyData)
    std::string FileName;  // base name of the wagon's save identifier, unique per wagon
    int qty = 0;           // goods visit: delivered so far; gold visit, as saved: money items left
    int maxQty = 0;        // size of the current order [>= 0]
};

class Buggy : public CachedBehaviour {
    GULCH_OBJECT(Buggy, CachedBehaviour)
public:
    Ref<Train> _Train;
    Ref<Collider> _Collider;  // the trigger volume; enabled by the train
    CollectibleType _CollectibleType = CollectibleType::Wood;
    int collectiblePrice = 1;  // money value of one delivered item [>= 0]
    BuggyData _BuggyData;
    Ref<RequiredCollectibleUI> _CollectibleUI;  // the order label, made on creation
    Ref<Transform> itemLayoutBase;   // delivered goods; active on goods visits
    Ref<Transform> moneyLayoutBase;  // money items; active on gold visits
    Ref<Transform> itemUILayout;     // parent of the label; its parent is scaled to show or hide it
    std::vector<Ref<Collectible>> _Collectibles;     // delivered goods
    std::vector<Ref<Collectible>> moneyCollectibles; // one per delivered item
    Vec2 randomRange{20.f, 60.f};    // order bounds: x inclusive, y exclusive, then down to tens
    bool isDone = false;             // this phase is reported
    int CachedID = 0;                // id of its tweens
    bool isTriggered = false;
    RoutineHandle _DroppingItems, _CollectingItem;
    float enumeratorTime = 0.1f;     // seconds between two items; shrinks while the player stays
    float enumeratorDefaultTime = 0.1f;
    Ref<AudioSource> _AudioSource;   // one play per item moved

    // A new order (called by the train for each wagon taking part).
    void GenerateOrder();
    // After a departure: shows the layout of the train's phase and releases the delivered goods.
    void SpawnMoney();
    // Label text: "qty/maxQty", abbreviated.
    void SetUI();
    void SaveData();
    void LoadData();
    // Report the order full / the money collected to the train, once per phase,
    // and only while the train is in that phase at the station.
    void OrderFinish();
    void MoneyCollected();
    // Reports the phase if this wagon has nothing left to do in it (the train
    // asks on arrival: a wagon restored while the train was away, an empty wagon).
    void ReportIfComplete();
    // Stops the delivery or collection and restores the interval.
    void StopItemOperation();

    // Room for one more unit of the current order.
    bool HasRoom() const { return _BuggyData.qty < _BuggyData.maxQty; }
    // Counts one unit delivered by a helper: the item joins the goods pile, qty,
    // the label and the money advance exactly as for the player's deliveries.
    // False (item untouched) when the order has no room.
    bool AcceptHelperItem(Collectible& item);
    // Money put aside, in coins.
    int MoneyWorth() const;
    int MoneyCount() const { return int(moneyCollectibles.size()); }
    int GoodsCount() const { return int(_Collectibles.size()); }
    bool IsRestoring() const { return restoring_; }
    // The label's holder (parent of itemUILayout), scaled by the train.
    Transform* LabelHolder() const;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // Room for an order of this many units in both lists and under both holders.
    void ReserveRoom(std::size_t units);
    void StartItemOperation();
    Routine DropItems();
    Routine CollectItems();
    Routine Restore();
    void CountUnit(Collectible& goods);
    Collectible* MakeMoney();
    bool TrainIsGold() const;
    bool TrainIsWaiting() const;
    bool restoring_ = false;
};

}  // namespace gulch
