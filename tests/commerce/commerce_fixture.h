#pragma once
// The real town with commerce open: pads paid as a player pays them, shops,
// queues, customers and stations read back directly.
#include "../goods/economy_fixture.h"
#include "commerce/customer.h"
#include "commerce/hotel.h"
#include "commerce/shop.h"
#include "commerce/shop_queue.h"

namespace gulch::test {

class Commerce : public Economy {
public:
    static constexpr const char* kFruit = "Town/Economy/Pads/Pad_FruitStand/FruitStand";
    // Pays a pad with coins (and wood) given for it, standing on it until it opens.
    void Pay(const std::string& pad) {
        Unlockable* p = Pad(pad);
        ASSERT_NE(p, nullptr) << pad;
        for (const RequiredCollectible& r : p->_UnlockRequirement.RequiredCollectibles)
            SetCount(r.CollectibleType, Count(r.CollectibleType) + r.Qty);
        StandOn("Town/Economy/Pads/" + pad);
        Seconds(4.f);
        ASSERT_TRUE(p->isUnlock) << pad;
        Leave();
    }
    Shop* ShopAt(const std::string& path) { return Get<Shop>(path); }
    ShopQueue* QueueOf(const std::string& shop) { return Get<ShopQueue>(shop + "/Queue"); }
    Hotel* TheHotel() { return Get<Hotel>("Town/Commerce/Hotel"); }
    std::vector<Customer*> Customers() {
        std::vector<Customer*> out;
        engine().ForEachComponent(false, [&](Component* c) {
            if (auto* cu = dynamic_cast<Customer*>(c)) out.push_back(cu);
            return true;
        });
        return out;
    }
};

}  // namespace gulch::test
