// The wagon hand: it waits with its load until the train stands at the station
// on a goods visit, loads its wagon from the freight crate, and every item it
// loads counts and pays like the player's; it stops when the wagon is full or
// the train leaves.
#include "automation/train_helper.h"
#include "commerce/buggy.h"
#include "commerce/train.h"
#include "goods/records.h"
#include "hands_fixture.h"

namespace gulch::test {
namespace {

class WagonHand : public Hands {
public:
    Train* T() { return Get<Train>("Town/Railway/Train"); }
    Buggy* Wagon() { return Get<Buggy>("Town/Railway/Train/Wagon_0"); }
    TrainHelper* Hand() { return Get<TrainHelper>("Town/Railway/WagonHand"); }
    CollectibleLayout* Crate() { return Get<CollectibleLayout>("Town/Railway/FreightCrate"); }
    // A restart with the wood wagon bought and the train due in `coolDown` s with an order of 10.
    void StartWithTrainDueIn(float coolDown) {
        TrainData d;
        d.coolDown = coolDown;
        d._TrainBuggies = {{true, false}, {false, false}};
        goods::SaveRecord(Train::kFileName, d);
        Start();
        StopBank();
        Wagon()->randomRange = {10.f, 20.f};
    }
    float DistanceTo(Transform& t) {
        Vec3 d = Hand()->GetTransform().Position() - t.Position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

TEST_F(WagonHand, WaitsWithItsLoadForTheTrainThenLoadsAndIsPaidPerItem) {
    StartWithTrainDueIn(12.f);
    AddItems(*Crate(), 12, 1);
    Hand()->GotoStore();
    Seconds(6.f);
    EXPECT_EQ(Hand()->CarriedCount(), 5) << "one over its threshold of 4";
    EXPECT_TRUE(Hand()->IsWaitingForTrain());
    EXPECT_LT(DistanceTo(Crate()->GetTransform()), 2.f) << "it waits by the crate while the train is away";

    ASSERT_GE(FramesUntil([&] { return Wagon()->_BuggyData.qty == 5; }, 60 * 20), 0);
    EXPECT_TRUE(T()->_TrainData.isWaiting);
    EXPECT_EQ(Wagon()->GoodsCount(), 5);
    EXPECT_EQ(Wagon()->MoneyWorth(), 5 * Wagon()->collectiblePrice);
    EXPECT_EQ(Wagon()->_CollectibleUI->qtyText->GetText(), "5/10");

    // The second load fills the order: the wagon reports, and the train, its only wagon full, leaves.
    ASSERT_GE(FramesUntil([&] { return Wagon()->isDone; }, 60 * 20), 0);
    EXPECT_EQ(Wagon()->_BuggyData.qty, 10);
    EXPECT_EQ(Wagon()->MoneyCount(), 10);
    Seconds(1.f);
    EXPECT_FALSE(T()->_TrainData.isWaiting);
    EXPECT_EQ(Crate()->ItemCount() + Hand()->CarriedCount(), 2) << "nothing vanished on the way";
}

TEST_F(WagonHand, StopsLoadingWhenTheTrainLeavesAndKeepsWhatItCarries) {
    StartWithTrainDueIn(0.f);
    Wagon()->randomRange = {30.f, 40.f};
    AddItems(*Crate(), 5, 1);
    Hand()->GotoStore();
    ASSERT_GE(FramesUntil([&] { return Wagon()->_BuggyData.qty >= 1; }, 60 * 30), 0);
    T()->LeaveStation();
    const int loaded = Wagon()->_BuggyData.qty;
    Seconds(2.f);
    EXPECT_EQ(Wagon()->_BuggyData.qty, loaded) << "no item goes into a leaving train";
    EXPECT_FALSE(Hand()->IsDropping());
    EXPECT_EQ(Hand()->CarriedCount(), 5 - loaded);
    EXPECT_EQ(Wagon()->MoneyCount(), loaded);
}

}  // namespace
}  // namespace gulch::test
