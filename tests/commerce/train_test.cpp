// The train and its wagons in the real town: countdown and restarts, who takes
// part in a visit, orders, payment per delivered unit, and the phases a save
// can land in.
#include "commerce/buggy.h"
#include "commerce/train.h"
#include "commerce_fixture.h"
#include "goods/records.h"

#include <set>

namespace gulch::test {
namespace {

class TrainTest : public Commerce {
public:
    static constexpr const char* kTrain = "Town/Railway/Train";
    Train* T() { return Get<Train>(kTrain); }
    Buggy* W(int i) { return Get<Buggy>(std::string(kTrain) + "/Wagon_" + std::to_string(i)); }
    std::string WagonPath(int i) { return std::string(kTrain) + "/Wagon_" + std::to_string(i); }

    // Restarts with a train record of our own: `wagons` bought, due in `coolDown` s.
    void RestartWith(float coolDown, int wagons, bool gold = false) {
        TrainData d;
        d.coolDown = coolDown;
        d.isGold = gold;
        for (int i = 0; i < 2; ++i) d._TrainBuggies.push_back({i < wagons, false});
        goods::SaveRecord(Train::kFileName, d);
        Start();
        StopBank();
    }
    // Fixes both wagons' next orders (30 and 10) and brings a due train to the station.
    void ArriveWithOrders() {
        W(0)->randomRange = {30.f, 40.f};
        W(1)->randomRange = {10.f, 20.f};
        Seconds(6.5f);
        ASSERT_TRUE(T()->_TrainData.isWaiting);
    }
    void Deliver(int wagon, CollectibleType kind, int have, float seconds = 4.f) {
        SetCount(kind, have);
        StandOn(WagonPath(wagon));
        Seconds(seconds);
        Leave();
    }
};

TEST_F(TrainTest, CountdownFallsOneSecondPerSecondAndResumesAfterRestart) {
    RestartWith(100.f, 0);
    Seconds(60.f);
    EXPECT_NEAR(T()->_TrainData.coolDown, 40.f, 0.05f);
    Save();
    Start();
    Seconds(39.8f);
    EXPECT_FALSE(T()->IsMoving());
    Seconds(0.4f);
    EXPECT_TRUE(T()->IsMoving());
}

TEST_F(TrainTest, FullVisitPaysEveryDeliveredUnitOnTheGoldVisit) {
    RestartWith(0.f, 2);
    ArriveWithOrders();
    T()->coolDown = 8.f;
    Deliver(0, CollectibleType::Wood, 45);
    EXPECT_EQ(Count(CollectibleType::Wood), 15);
    EXPECT_TRUE(T()->_TrainData.isWaiting) << "one wagon of two is full";
    Deliver(1, CollectibleType::DragonFruit, 10, 2.5f);
    EXPECT_FALSE(T()->_TrainData.isWaiting);
    Seconds(14.f);  // out, 2 s away, back in
    ASSERT_TRUE(T()->_TrainData.isWaiting);
    ASSERT_TRUE(T()->_TrainData.isGold);
    SetCount(CollectibleType::Coin, 0);
    Deliver(0, CollectibleType::Wood, 0, 3.f);
    Deliver(1, CollectibleType::Wood, 0, 3.f);
    EXPECT_EQ(Count(CollectibleType::Coin), 30 * W(0)->collectiblePrice + 10 * W(1)->collectiblePrice);
    EXPECT_FALSE(T()->_TrainData.isGold) << "collected: the same visit takes orders";
    EXPECT_EQ(W(0)->_BuggyData.qty, 0);
    EXPECT_EQ(W(0)->_BuggyData.maxQty, 30);
}

TEST_F(TrainTest, OrdersAreTensDrawnWithinTheTruncatedBounds) {
    struct Case {
        Vec2 range;
        std::set<int> allowed;
    } cases[] = {
        {{20.f, 60.f}, {20, 30, 40, 50}},
        {{25.9f, 31.5f}, {20, 30}},  // 25..30 drawn
        {{30.f, 31.f}, {30}},
        {{3.f, 9.f}, {0}},
    };
    Buggy* w = W(0);
    for (const Case& c : cases) {
        w->randomRange = c.range;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            w->GenerateOrder();
            seen.insert(w->_BuggyData.maxQty);
            EXPECT_EQ(w->_BuggyData.qty, 0);
        }
        EXPECT_EQ(seen, c.allowed) << c.range.x << ".." << c.range.y;
    }
}

TEST_F(TrainTest, ATrainWithNothingToDoLeavesInsteadOfWaitingForEver) {
    RestartWith(0.f, 0);
    T()->coolDown = 10.f;
    Seconds(6.5f);
    EXPECT_FALSE(T()->_TrainData.isWaiting);
    EXPECT_TRUE(T()->IsMoving()) << "no wagon bought: it blows its horn and goes";
    Seconds(13.f);  // back as the gold train with no money: it goes again
    EXPECT_TRUE(T()->IsMoving());
    EXPECT_LT(T()->GetTransform().LocalPosition().x, T()->station) << "coming in";
    Seconds(7.f);
    EXPECT_TRUE(T()->IsMoving());
    EXPECT_GT(T()->GetTransform().LocalPosition().x, T()->station) << "going out again";

    RestartWith(0.f, 2);
    W(0)->randomRange = {3.f, 9.f};  // orders of 0
    W(1)->randomRange = {3.f, 9.f};
    Seconds(6.5f);
    EXPECT_TRUE(T()->IsMoving()) << "every order came out empty";
}

TEST_F(TrainTest, AWagonBoughtDuringAVisitJoinsTheNextOneAndTheTrainStillLeaves) {
    RestartWith(0.f, 1);
    ArriveWithOrders();
    EXPECT_FALSE(W(1)->GetSceneObject().ActiveSelf()) << "not bought: out of sight";
    T()->UnlockBuggy(1);
    Seconds(1.f);
    EXPECT_EQ(T()->totalOrder, 1);
    EXPECT_FALSE(W(1)->GetSceneObject().ActiveSelf());
    T()->coolDown = 8.f;
    Deliver(0, CollectibleType::Wood, 30);
    EXPECT_FALSE(T()->_TrainData.isWaiting) << "the new wagon does not hold the train";
    Seconds(14.f);
    ASSERT_TRUE(T()->_TrainData.isWaiting);
    EXPECT_TRUE(W(1)->GetSceneObject().ActiveSelf());
    Deliver(0, CollectibleType::Wood, 0, 4.f);  // collect the first wagon's money
    ASSERT_FALSE(T()->_TrainData.isGold);
    EXPECT_EQ(T()->totalOrder, 2);
    EXPECT_TRUE(W(1)->_Collider->IsEnabled());
    Deliver(1, CollectibleType::DragonFruit, 4, 2.f);
    EXPECT_EQ(W(1)->_BuggyData.qty, 4);
}

TEST_F(TrainTest, EveryCountedUnitHasItsMoneyAtEveryFrame) {
    RestartWith(0.f, 1);
    ArriveWithOrders();
    SetCount(CollectibleType::Wood, 12);
    StandOn(WagonPath(0));
    for (int f = 0; f < 90; ++f) {
        Frames(1);
        ASSERT_EQ(W(0)->MoneyCount(), W(0)->_BuggyData.qty) << "frame " << f;
    }
    Leave();
    EXPECT_EQ(W(0)->_BuggyData.qty, 12);
    EXPECT_EQ(W(0)->MoneyWorth(), 12 * W(0)->collectiblePrice);
}

TEST_F(TrainTest, RestartAtTheStationKeepsOrdersAndProgress) {
    RestartWith(0.f, 2);
    ArriveWithOrders();
    Deliver(0, CollectibleType::Wood, 12);
    Save();
    Start();
    EXPECT_TRUE(T()->_TrainData.isWaiting);
    EXPECT_FLOAT_EQ(T()->GetTransform().LocalPosition().x, T()->station);
    Seconds(1.5f);
    EXPECT_EQ(W(0)->_BuggyData.maxQty, 30);
    EXPECT_EQ(W(0)->_BuggyData.qty, 12);
    EXPECT_EQ(W(0)->GoodsCount(), 12);
    EXPECT_EQ(W(0)->MoneyCount(), 12);
    EXPECT_EQ(T()->finishOrder, 0);
}

// A save during the departure, or right after the gold visit's money is all
// collected, restores that phase: the load is paid once, on the next gold
// visit, and the train does not leave again with the same order.
TEST_F(TrainTest, NothingIsPaidTwiceOverARestartInAnyPhase) {
    RestartWith(0.f, 1);
    ArriveWithOrders();
    Deliver(0, CollectibleType::Wood, 30);
    ASSERT_TRUE(T()->IsMoving());
    Save();  // mid-departure
    Start();
    EXPECT_TRUE(T()->_TrainData.isGold);
    EXPECT_FALSE(T()->_TrainData.isWaiting);
    Seconds(2.f);
    EXPECT_EQ(W(0)->MoneyCount(), 30);
    // The gold visit: collect part, save, restart: the rest is still there.
    T()->_TrainData.isWaiting = false;
    Seconds(T()->_TrainData.coolDown + 6.f);
    ASSERT_TRUE(T()->_TrainData.isWaiting);
    SetCount(CollectibleType::Coin, 0);
    StandOn(WagonPath(0));
    Seconds(0.75f);
    Leave();
    const int paid = Count(CollectibleType::Coin);
    const int left = W(0)->MoneyCount();
    ASSERT_GT(paid, 0);
    ASSERT_GT(left, 0);
    Save();
    Start();
    SetCount(CollectibleType::Coin, paid);
    Seconds(1.5f);
    EXPECT_EQ(W(0)->MoneyCount(), left);
    Deliver(0, CollectibleType::Wood, 0, 4.f);
    EXPECT_EQ(Count(CollectibleType::Coin), 30 * W(0)->collectiblePrice);
    ASSERT_FALSE(T()->_TrainData.isGold);
    // Saved the moment the money is in: the new order comes back, not the paid one.
    Save();
    Start();
    Seconds(3.f);
    EXPECT_TRUE(T()->_TrainData.isWaiting);
    EXPECT_FALSE(T()->IsMoving());
    EXPECT_EQ(W(0)->_BuggyData.qty, 0);
    EXPECT_EQ(W(0)->MoneyCount(), 0);
}

TEST_F(TrainTest, HelperDeliveriesCountAndPayLikeThePlayers) {
    RestartWith(0.f, 2);
    ArriveWithOrders();
    Buggy* w = W(1);
    auto take = [&] {
        return dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[std::size_t(IndexOf(CollectibleType::DragonFruit))]));
    };
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(w->AcceptHelperItem(*take()));
    EXPECT_EQ(w->_BuggyData.qty, 10);
    EXPECT_EQ(w->GoodsCount(), 10);
    EXPECT_EQ(w->MoneyWorth(), 10 * w->collectiblePrice);
    EXPECT_TRUE(w->isDone) << "filled by the helper: reported at once";
    EXPECT_EQ(T()->finishOrder, 1);
    Collectible* extra = take();
    EXPECT_FALSE(w->AcceptHelperItem(*extra));
    extra->Release();
}

}  // namespace
}  // namespace gulch::test
