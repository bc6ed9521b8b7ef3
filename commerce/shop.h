#pragma once
// Shop: a building with item stands. While the player stands in its trigger
// volume, one drop routine per open stand moves goods from the player's
// counter onto the stand, one item at a time, until the stand is full or the
// player has none left. Customers at the shop's queue take goods off the
// stands and pay onto the shop's money pile. The shop saves the stock and the
// capacity of every stand (ShopData) and rebuilds the stock one item per frame.
//
// Invariant: a stand's _Collectibles holds exactly _ShopItemData.qty items once
// its stock is rebuilt; every unit counted onto a stand is placed on it in the
// same step.
#include "frame/cached_behaviour.h"
#include "goods/collectible_type.h"

#include <string>
#include <vector>

namespace gulch {

class AudioSource;
class Collectible;
class CollectibleLayout;
class RequiredCollectibleUI;

struct ShopItemData {
    GULCH_RECORD(ShopItemData)
    ::gulch::CollectibleType collectibleType = ::gulch::CollectibleType::Wood;
    int qty = 0;     // items now on the stand [0, maxQty]
    int maxQty = 0;  // the stand's capacity [>= 0]
};

struct ShopData {
    GULCH_RECORD(ShopData)
    std::string FileName;  // base name of the shop's save identifier, unique per shop
    std::vector<::gulch::ShopItemData> ShopItemData;  // one per stand, in stand order
};

struct ShopItem {
    GULCH_RECORD(ShopItem)
    ::gulch::ShopItemData _ShopItemData;
    Ref<Transform> _layoutBase;  // parent of the stand's items; its layout arranges them
    int itemPrice = 1;           // money value of one sold item [>= 0]
    Ref<RequiredCollectibleUI> _CollectibleUI;     // the stand's label, made when the stand opens
    std::vector<Ref<Collectible>> _Collectibles;   // oldest first
    bool isUnlock = false;
    Vec2 randomRange{1.f, 3.f};  // a customer's order quantity: x..y, truncated
};

class Shop : public CachedBehaviour {
    GULCH_OBJECT(Shop, CachedBehaviour)
public:
    std::vector<ShopItem> _ShopItems;  // stand 0 is always open
    bool isTriggered = false;
    std::vector<RoutineHandle> _DroppingItems;  // one slot per stand; running while the player is inside
    Ref<CollectibleLayout> collectibleLayout;   // the money pile
    ShopData _ShopData;
    Ref<Transform> itemUILayout;   // parent of the stands' labels
    Ref<AudioSource> putCollectible;
    Ref<SceneObject> fullWarning;  // shown while the money pile blocks an order

    // Writes the stand's label: "qty/maxQty", abbreviated.
    void SetUI(ShopItem& shopItem);
    // Adds count to the capacity of every stand, open or not.
    void UpgradeShop(int count);
    // Opens a stand and gives it its label (idempotent).
    void UnlockShopItem(int index);
    void StopDropItem();
    void SaveData();
    void LoadData();

    // Stands open for sale.
    int OpenStandCount() const;
    // True while some stand's stock is still being rebuilt.
    bool IsRestoring() const;
    // The id of this shop's pending drop start (unique per building).
    const std::string& TriggerTweenId() const { return triggerId_; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void StartDropPass();
    Routine DropItem(int stand);
    Routine RestoreStand(int stand);
    Collectible* TakeFromPool(CollectibleType kind) const;
    void MakeLabel(ShopItem& item);
    // Room in a stand's item list and under its holder for a full stand, made when its size is set.
    void ReserveRoom(ShopItem& stand);
    std::string triggerId_;
    int restoring_ = 0;
};

// Arranges a holder's items at once (its layout component), so an item counted
// onto it stands in its slot in the same step.
void ArrangeHolder(Transform* holder);

}  // namespace gulch
