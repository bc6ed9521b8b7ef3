#pragma once
// ShopHelper: carries goods from its store's pile to one stand of a shop and
// keeps it filled: it waits at the stand while the stand is full and puts the
// next item on as soon as a customer has taken one.
#include "automation/helper_cowboy.h"

namespace gulch {

class Shop;
struct ShopItem;

class ShopHelper final : public HelperCowboy {
    GULCH_OBJECT(ShopHelper, HelperCowboy)
public:
    Ref<Shop> _Shop;        // the shop it supplies
    int shopItemIndex = 0;  // the stand it fills

    void GotoDestination() override;

protected:
    bool DestinationHasRoom() override;
    void PutIntoDestination(Collectible& item) override;

private:
    ShopItem* Stand();
};

}  // namespace gulch
