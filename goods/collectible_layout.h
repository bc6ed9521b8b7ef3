#pragma once
// CollectibleLayout: a pile of goods items of one kind in a grid, with a
// capacity. A collect pile hands its items to the player, faster and faster,
// while the player stands in it; a put pile takes goods from the player's
// counter, one item at a time, until full. Other holders add and remove items
// through _Collectibles directly. The pile saves how many items it holds, what
// each is worth and its capacity (CountData), and rebuilds them one per frame.
//
// Bank: a money source that adds one coin to its pile every `interval`
// seconds while the pile has room, with a progress slider.
#include "frame/cached_behaviour.h"
#include "goods/collectible_type.h"
#include "platform/tween/tween.h"

#include <string>
#include <vector>

namespace gulch {

class AudioSource;
class Collectible;
class Slider;

struct CountData {
    GULCH_RECORD(CountData)
    std::string FileName;  // base name of the save identifier, unique in the town
    int TotalCount = 0;    // items in the pile at the last save
    int MaxCount = 0;      // capacity at the last save
    // What each item was worth, oldest first. Records written before it existed
    // lack it; their items restore at 1 each.
    std::vector<int> Counts;
};

class CollectibleLayout : public CachedBehaviour {
    GULCH_OBJECT(CollectibleLayout, CachedBehaviour)
public:
    CollectibleType _CollectibleType = CollectibleType::Coin;
    int maxCollectibles = 0;  // capacity [>= 0]
    bool isCollected = false;  // the player is inside
    RoutineHandle _OnCollectingMoney;
    std::vector<Ref<Collectible>> _Collectibles;  // oldest first; taken from the end
    Ref<Transform> collectibleLayout;             // parent of the items; its layout arranges them
    Ref<SceneObject> fullWarning;
    Ref<AudioSource> audioSource;
    CountData countData;
    bool isPutCollectible = false;  // false: collect pile; true: put pile
    float enumeratorTime = 0.1f;    // seconds between two items handed to the player
    int CachedID = 0;               // instance number: the id of the pile's interval tween

    // Shows fullWarning when full; true while there is room.
    bool CheckQty();
    // Raises the capacity (an unlock pad's event).
    void UpgradeLayout(int count);
    void SaveData();

    // Items in the pile plus those still being restored.
    int ItemCount() const { return int(_Collectibles.size()) + int(pendingCounts_.size() - restored_); }
    bool IsRestoring() const { return restored_ < pendingCounts_.size(); }
    // Appends an item and places it in the grid at once (its root lands in its slot this frame).
    void AddItem(Collectible* item);
    // Takes the last item (nullptr when empty); the caller moves and releases it.
    Collectible* TakeLast();

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Routine Restore();
    Routine CollectRoutine();
    Routine PutRoutine();
    Collectible* TakeFromPool();
    // Room in the item list and under the holder for a full pile, made when the capacity is set.
    void ReserveRoom();
    void ArrangeNow();
    std::vector<int> pendingCounts_;  // the stored items' worth, restored one per frame
    std::size_t restored_ = 0;
};

class Bank : public Behaviour {
    GULCH_OBJECT(Bank, Behaviour)
public:
    Ref<CollectibleLayout> _collectibleLayout;
    float interval = 1.f;  // seconds per coin [> 0]
    Ref<Transform> spawnPoint;
    Ref<Slider> slider;

    void Start() override;

private:
    Routine Run();
    tween::TweenHandle sliderTween_;
};

}  // namespace gulch
