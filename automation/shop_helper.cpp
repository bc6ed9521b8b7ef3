/*
 * Supplies the destination half of the carrying loop for one shop stand. Room is judged by the
 * stand's qty, which goes up together with its item list, and the stand is looked up anew by index
 * at each step.
 */
#include "automation/shop_helper.h"

#include "commerce/shop.h"
#include "goods/collectible.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace gulch {

GULCH_DEFINE(ShopHelper) {
    t.Field("_Shop", &ShopHelper::_Shop);
    t.Field("shopItemIndex", &ShopHelper::shopItemIndex);
}

ShopItem* ShopHelper::Stand() {
    Shop* shop = _Shop.Get();
    // Valid indices run from 0 to size - 1: with three stands, 3 and -1 both give null. The
    // pointer leads into the shop's own list, so it should not be kept across frames.
    if (!shop || shopItemIndex < 0 || shopItemIndex >= int(shop->_ShopItems.size())) return nullptr;
    return &shop->_ShopItems[std::size_t(shopItemIndex)];
}

void ShopHelper::GotoDestination() {
    Shop* shop = _Shop.Get();
    if (!shop || !Stand()) {
        log::Warning("{} has no stand {} to supply", GetName(), shopItemIndex);
        return;
    }
    WalkTo(shop->GetTransform().Position(), &ShopHelper::StartDropping);
}

bool ShopHelper::DestinationHasRoom() {
    const ShopItem* stand = Stand();
    return stand && stand->_ShopItemData.qty < stand->_ShopItemData.maxQty;
}

void ShopHelper::PutIntoDestination(Collectible& item) {
    ShopItem* stand = Stand();
    if (!stand) return;
    // A tween left from the item's time on the helper's stack would work against the new
    // placement.
    Tween::Kill(item.CachedID);
    stand->_ShopItemData.qty += 1;
    stand->_Collectibles.emplace_back(&item);
    if (Transform* base = stand->_layoutBase.Get()) item.GetTransform().SetParent(base, false);
    item.GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
    item.GetTransform().SetLocalScale(Vec3(1.f));
    ArrangeHolder(stand->_layoutBase.Get());
    // _Shop needs no test here, because Stand() returned a stand and so the shop exists. The call
    // follows the qty change, so it gets the new count.
    _Shop->SetUI(*stand);
}

}  // namespace gulch
