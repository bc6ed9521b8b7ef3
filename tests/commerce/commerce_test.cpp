#include "commerce_fixture.h"

namespace gulch::test {
namespace {

// The road of one order: the queue calls, a customer lines up and orders, the
// player fills the stand, the goods go over one per frame, q money items of
// price p land on the pile, the customer roams and is free 10-14 s later.
TEST_F(Commerce, OneOrderFromCallToPaymentAndRoaming) {
    StopBank();
    Pay("Pad_FruitStand");
    Shop* shop = ShopAt(kFruit);
    ShopQueue* queue = QueueOf(kFruit);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(queue, nullptr);
    CollectibleLayout* pile = shop->collectibleLayout.Get();
    ASSERT_NE(pile, nullptr);
    ShopItem& stand = shop->_ShopItems[0];

    Customer* customer = nullptr;
    for (int f = 0; f < 60 * 40 && !customer; ++f) {
        Frames(1);
        customer = queue->currentCustomer.Get();
    }
    ASSERT_NE(customer, nullptr) << "nobody came to order";
    EXPECT_EQ(queue->_Customers.front(), customer);
    const int q = customer->orderQty;
    ASSERT_GE(q, 1);
    ASSERT_LE(q, stand._ShopItemData.maxQty);
    Seconds(2.f);
    EXPECT_EQ(stand._ShopItemData.qty, 0);  // nothing to sell yet: the customer waits
    EXPECT_EQ(customer->orderQty, q);

    SetCount(CollectibleType::DragonFruit, 8);
    StandOn(std::string(kFruit) + "/Stand_0");
    // The hand-over: one item per frame once the stand holds the whole order.
    std::vector<int> left;
    for (int f = 0; f < 60 * 6; ++f) {
        Frames(1);
        if (left.empty() || left.back() != customer->orderQty) left.push_back(customer->orderQty);
        if (pile->ItemCount() == q) break;
    }
    EXPECT_EQ(left.back(), 0);
    EXPECT_EQ(pile->ItemCount(), q);
    for (const Ref<Collectible>& money : pile->_Collectibles) EXPECT_EQ(money->count, stand.itemPrice);
    // Every unit the player gave is on the stand or went to the customer.
    Frames(30);
    EXPECT_EQ(Count(CollectibleType::DragonFruit) + stand._ShopItemData.qty + q, 8);
    EXPECT_EQ(int(stand._Collectibles.size()), stand._ShopItemData.qty);

    // Paid: out of the line, roaming, and free again after a whole 10 to 14 s.
    EXPECT_NE(queue->currentCustomer, customer);
    EXPECT_EQ(std::find(queue->_Customers.begin(), queue->_Customers.end(), customer), queue->_Customers.end());
    int paidFrames = 0;
    while (!customer->queueCooldown && paidFrames < 120) Frames(1), ++paidFrames;
    int cooldown = 0;
    while (customer->queueCooldown && cooldown < 60 * 20) Frames(1), ++cooldown;
    EXPECT_GE(cooldown + paidFrames + 30, 60 * 10);
    EXPECT_LE(cooldown, 60 * 14 + 2);
}

TEST_F(Commerce, StandFillsToCapacityAndLeavingEarlyMovesNothing) {
    StopBank();
    Pay("Pad_FruitStand");
    Shop* shop = ShopAt(kFruit);
    // No customers: the stand's stock is the player's doing alone.
    engine().Find("Town/Commerce/Hotel")->SetActive(false);
    ShopItem& stand = shop->_ShopItems[0];
    stand._ShopItemData.maxQty = 40;

    SetCount(CollectibleType::DragonFruit, 30);
    StandOn(std::string(kFruit) + "/Stand_0");
    Frames(24 - 2);  // 0.4 s in the zone
    Leave();
    Seconds(1.f);
    EXPECT_EQ(stand._ShopItemData.qty, 0);
    EXPECT_EQ(Count(CollectibleType::DragonFruit), 30);

    // 12 already on it: fills to 40 and leaves 2.
    stand._ShopItemData.qty = 12;
    for (int i = 0; i < 12; ++i) {
        auto* c = dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[IndexOf(CollectibleType::DragonFruit)]));
        stand._Collectibles.push_back(c);
    }
    StandOn(std::string(kFruit) + "/Stand_0");
    Seconds(8.f);
    EXPECT_EQ(stand._ShopItemData.qty, 40);
    EXPECT_EQ(Count(CollectibleType::DragonFruit), 2);
    EXPECT_EQ(stand._Collectibles.size(), 40u);
    Text* label = stand._CollectibleUI->qtyText.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "40/40");
}

// Leaving at any frame of a drop keeps items on the stand plus the counter whole.
TEST_F(Commerce, LeavingAtAnyMomentKeepsStandPlusCounter) {
    StopBank();
    Pay("Pad_FruitStand");
    engine().Find("Town/Commerce/Hotel")->SetActive(false);
    ShopItem& stand = ShopAt(kFruit)->_ShopItems[0];
    SetCount(CollectibleType::DragonFruit, 10);
    for (int leaveAfter : {31, 32, 33, 37, 38, 45}) {
        SCOPED_TRACE(leaveAfter);
        StandOn(std::string(kFruit) + "/Stand_0");
        Frames(leaveAfter);
        Leave();
        Frames(30);
        EXPECT_EQ(stand._ShopItemData.qty + Count(CollectibleType::DragonFruit), 10);
        EXPECT_EQ(int(stand._Collectibles.size()), stand._ShopItemData.qty);
        for (auto& r : stand._Collectibles) EXPECT_TRUE(r->Visual()->GetSceneObject().ActiveSelf());
    }
}

TEST_F(Commerce, UpgradeAndStockSurviveARestartAndTheUpgradeIsAppliedOnce) {
    StopBank();
    Pay("Pad_FruitStand");
    engine().Find("Town/Commerce/Hotel")->SetActive(false);
    Shop* shop = ShopAt(kFruit);
    const int cap = shop->_ShopItems[0]._ShopItemData.maxQty;
    shop->UpgradeShop(5);
    SetCount(CollectibleType::DragonFruit, 4);
    StandOn(std::string(kFruit) + "/Stand_0");
    Seconds(3.f);
    ASSERT_EQ(shop->_ShopItems[0]._ShopItemData.qty, 4);
    Save();
    Start();
    Frames(3);
    shop = ShopAt(kFruit);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(engine().Find(kFruit)->ActiveSelf());
    EXPECT_EQ(shop->_ShopItems[0]._ShopItemData.maxQty, cap + 5);
    EXPECT_EQ(shop->_ShopItems[0]._ShopItemData.qty, 4);
    Frames(10);  // one item per frame
    EXPECT_EQ(shop->_ShopItems[0]._Collectibles.size(), 4u);
}

// Two stands of one kind draining one counter never take more than it holds.
TEST_F(Commerce, TwoStandsOfOneKindNeverDriveTheCounterBelowZero) {
    StopBank();
    Pay("Pad_FruitStand");
    engine().Find("Town/Commerce/Hotel")->SetActive(false);
    Shop* shop = ShopAt(kFruit);
    ShopItem second = shop->_ShopItems[0];
    second._Collectibles.clear();
    second._CollectibleUI = {};
    shop->_ShopItems.push_back(second);
    shop->UnlockShopItem(1);
    SetCount(CollectibleType::DragonFruit, 5);
    StandOn(std::string(kFruit) + "/Stand_0");
    Seconds(4.f);
    EXPECT_EQ(Count(CollectibleType::DragonFruit), 0);
    EXPECT_EQ(shop->_ShopItems[0]._ShopItemData.qty + shop->_ShopItems[1]._ShopItemData.qty, 5);
}

TEST_F(Commerce, HotelRecreatesItsSavedCustomersAndUpgradesAtOnce) {
    Hotel* hotel = TheHotel();
    ASSERT_NE(hotel, nullptr);
    const int start = hotel->countData.TotalCount;
    Seconds(1.2f);
    EXPECT_EQ(hotel->CreatedCount(), start);
    hotel->UpgradeHouse(2);
    EXPECT_EQ(hotel->CreatedCount(), start + 2);
    std::vector<Customer*> all = Customers();
    ASSERT_EQ(int(all.size()), start + 2);
    Save();
    Start();
    Seconds(0.9f);
    EXPECT_EQ(TheHotel()->CreatedCount(), 0);
    Seconds(0.3f);
    EXPECT_EQ(TheHotel()->CreatedCount(), start + 2);
    EXPECT_EQ(int(Customers().size()), start + 2);
}

}  // namespace
}  // namespace gulch::test
