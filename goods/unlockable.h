#pragma once
// Unlockable: an unlock pad. It asks a price (goods kinds with amounts still
// to pay); while the player stands on it the player's counters drain into it
// over a fixed time, items fly onto it and a fill shows the share paid. When
// everything is paid it celebrates, shows what it unlocks and raises its
// callback lists. Partial payments stay on the pad and are saved.
//
// States: locked (lockCanvas shown, collider off), available (price shown,
// collider on), unlocked (the unlocked thing shown, collider off; final).
// UnlockEvent is raised at every start of a paid pad, so what it calls must
// give the same result when repeated; OnUnlockItem is raised once, when a
// payment completes in play.
#include "frame/cached_behaviour.h"
#include "goods/collectible_type.h"
#include "platform/scene/callback_list.h"
#include "platform/tween/tween.h"

#include <string>
#include <vector>

namespace gulch {

class BoxCollider;
class Image;
class ParticleSystem;
class RequiredCollectibleUI;
class Text;

struct RequiredCollectible {
    GULCH_RECORD(RequiredCollectible)
    ::gulch::CollectibleType CollectibleType = ::gulch::CollectibleType::Coin;
    int Qty = 0;     // still to pay; paid for this kind at 0 or less
    int MaxQty = 0;  // the full price of this kind
    // Set in a record saved between a completed payment and its celebration,
    // so a restart in that window still raises OnUnlockItem once.
    bool UnlockPending = false;
    Ref<RequiredCollectibleUI> _CollectibleUI;  // made at start, not saved
};

struct UnlockRequirement {
    GULCH_RECORD(UnlockRequirement)
    std::string FileName;  // base name of the save identifier, unique in the town
    std::vector<RequiredCollectible> RequiredCollectibles;
};

class Unlockable : public CachedBehaviour {
    GULCH_OBJECT(Unlockable, CachedBehaviour)
public:
    CallbackList UnlockEvent;
    CallbackList OnUnlockItem;
    Ref<BoxCollider> bc;
    Ref<ParticleSystem> confetti;
    Ref<Transform> unlockableCanvas;
    Ref<Transform> unlockable;
    Ref<Transform> lockCanvas;
    bool isTriggered = false;
    bool isUnlock = false;
    UnlockRequirement _UnlockRequirement;
    Ref<Transform> unlockRequirementLayout;
    Ref<Image> requireSlider;
    Ref<Text> unlockableName;

    void SetName(std::string name);
    void UnlockItem();
    void UnlockableCanvas();
    void LockCanvas();
    void SaveData();

    // Every requirement paid (an empty list counts as paid).
    bool IsPaid() const;
    // Share of the price paid, 0..1 (1 for a price of nothing).
    float PaidShare() const;
    // The remaining amount of the first requirement of a kind (0 when it asks none).
    int Remaining(int kind) const;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void StartDrain(std::size_t index);
    void OnDrainValue(std::size_t index, int x);
    void OnDrainComplete(std::size_t index);
    void Celebrate();
    void UpdateFill();
    void SpawnFlyingItem(int kind);
    // Keeps a stored price only when it is a real one (see the .cpp).
    bool Acceptable(const std::vector<RequiredCollectible>& stored) const;

    std::string drainId_;          // this pad's own drain tween id
    std::vector<int> lastValue_;   // the value each drain has moved the pad to
    tween::TweenHandle fillTween_;
    bool celebrationPending_ = false;
};

}  // namespace gulch
