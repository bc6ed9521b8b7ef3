/*
 * Moves goods between piles and the player's counters and checks the pace, the full warning, the
 * bank and the saved state. Standing on BankPile takes coins out, while standing on StableWoodPile
 * puts wood in until it is full. The bank makes coins by itself, so tests that need exact coin
 * counts stop it, and stop it again after a Start. A restored pile refills over several frames, so
 * frames must pass before its items are counted.
 */
#include "economy_fixture.h"
#include "goods/records.h"

#include <fstream>

namespace gulch::test {
namespace {

// Frames, counted from entering, at which the coin counter rose.
std::vector<int> ArrivalFrames(Economy& t, int frames) {
    std::vector<int> at;
    // Read before the first step, so that a coin arriving on frame 1 is noticed. Several coins in
    // one frame still give one entry.
    int last = t.Count(CollectibleType::Coin);
    for (int f = 1; f <= frames; ++f) {
        t.Frames(1);
        int now = t.Count(CollectibleType::Coin);
        if (now != last) at.push_back(f);
        last = now;
    }
    return at;
}

TEST_F(Economy, CollectPileSpeedsUpFromATenthOfASecondToOnePerFrame) {
    StopBank();
    CollectibleLayout* pile = Pile("BankPile");
    pile->maxCollectibles = 400;
    AddItems(*pile, 300, 3);
    StandOn("Town/Economy/BankPile");
    std::vector<int> at = ArrivalFrames(*this, 240);
    // Guards the indexing below. With few arrivals the loop further down would also pass without
    // having checked anything.
    ASSERT_GT(at.size(), 40u);
    // The first items come about 0.1 s (6 frames) apart.
    EXPECT_GE(at[1] - at[0], 5);
    EXPECT_LE(at[1] - at[0], 7);
    // After 2 s the interval is below a frame: one item every frame.
    for (std::size_t i = 1; i < at.size(); ++i)
        if (at[i - 1] > 130) {
            // Frame 130 is ten frames past the 2 s mark at 60 frames per second, which leaves room
            // for the last longer gap.
            EXPECT_EQ(at[i] - at[i - 1], 1) << "at frame " << at[i];
        }
    // Each item adds what it is worth.
    EXPECT_EQ(Count(CollectibleType::Coin), 3 * (300 - pile->ItemCount()));

    // Leaving and entering again starts the pace over.
    Leave();
    StandOn("Town/Economy/BankPile");
    at = ArrivalFrames(*this, 30);
    ASSERT_GE(at.size(), 2u);
    EXPECT_GE(at[1] - at[0], 5);
}

TEST_F(Economy, PutPileTakesUntilFullAndWarns) {
    CollectibleLayout* pile = Pile("StableWoodPile");
    pile->maxCollectibles = 3;
    SetCount(CollectibleType::Wood, 5);
    SceneObject* warning = pile->fullWarning.Get();
    ASSERT_NE(warning, nullptr);
    StandOn("Town/Economy/StableWoodPile");
    bool shownWithThird = false;
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        // One frame with three items and the warning up is enough to set the flag, and the check
        // below forbids the warning while there are fewer.
        if (pile->ItemCount() == 3 && warning->ActiveSelf() && !shownWithThird) shownWithThird = true;
        if (pile->ItemCount() < 3) {
            EXPECT_FALSE(warning->ActiveSelf());
        }
    }
    EXPECT_TRUE(shownWithThird);
    EXPECT_EQ(pile->ItemCount(), 3);
    EXPECT_EQ(Count(CollectibleType::Wood), 2);
    // Every item that landed is visible.
    for (auto& r : pile->_Collectibles) EXPECT_TRUE(r->Visual()->GetSceneObject().ActiveSelf());
}

TEST_F(Economy, LeavingAPutPileAtAnyMomentKeepsItemsPlusCounter) {
    CollectibleLayout* pile = Pile("StableWoodPile");
    // The rounds share one pile, which keeps filling, so the sum is measured afresh each time.
    // Leaving can catch an item between the counter and the pile.
    for (int leaveAfter : {1, 2, 3, 7, 12, 13, 14, 25, 26, 40}) {
        SCOPED_TRACE(leaveAfter);
        const int before = pile->ItemCount() + Count(CollectibleType::Wood);
        StandOn("Town/Economy/StableWoodPile");
        Frames(leaveAfter);
        Leave();
        // Half a second lets an item that was on its way settle, on the pile or back on the
        // counter. The sum must be the same in both cases.
        Frames(30);
        EXPECT_EQ(pile->ItemCount() + Count(CollectibleType::Wood), before);
        for (auto& r : pile->_Collectibles)
            EXPECT_TRUE(r->Visual()->GetSceneObject().ActiveSelf()) << "an item stayed invisible";
    }
}

TEST_F(Economy, BankStopsWhenFullAndStartsAgainWhenCoinsAreTaken) {
    CollectibleLayout* pile = Pile("BankPile");
    Bank* bank = Get<Bank>("Town/Economy/BankMachine");
    ASSERT_NE(bank, nullptr);
    pile->maxCollectibles = 4;
    Seconds(6);
    EXPECT_EQ(pile->ItemCount(), 4);
    EXPECT_TRUE(pile->fullWarning->ActiveSelf());
    Seconds(3);
    EXPECT_EQ(pile->ItemCount(), 4) << "a full pile gets no coin";
    EXPECT_FLOAT_EQ(bank->slider->Value(), 0.f);
    ASSERT_FLOAT_EQ(bank->interval, 1.f);
    StandOn("Town/Economy/BankPile");
    Seconds(0.5f);
    Leave();
    EXPECT_EQ(pile->ItemCount(), 0);
    EXPECT_EQ(Count(CollectibleType::Coin), 4);
    Seconds(0.2f);
    // The bank resumes once the first coin is taken, early in the half second on the pile, so well
    // over half of the 1 s interval has run by now.
    EXPECT_GT(bank->slider->Value(), 0.5f) << "the slider runs again";
    Seconds(2.f);
    // Some 2.7 s after resuming, two whole intervals have passed and the third has not.
    EXPECT_EQ(pile->ItemCount(), 2) << "one coin per interval again";
}

TEST_F(Economy, SavedPileRestoresOnePerFrameWithWhatEachItemWasWorth) {
    StopBank();
    CollectibleLayout* pile = Pile("BankPile");
    pile->maxCollectibles = 20;
    AddItems(*pile, 12, 25);
    Save();
    Start();
    StopBank();
    pile = Pile("BankPile");
    EXPECT_EQ(pile->maxCollectibles, 20);
    std::vector<int> sizes;
    for (int f = 0; f < 14; ++f) {
        sizes.push_back(int(pile->_Collectibles.size()));
        Frames(1);
    }
    for (std::size_t i = 1; i < sizes.size(); ++i) EXPECT_LE(sizes[i] - sizes[i - 1], 1) << "one item per frame";
    EXPECT_EQ(pile->_Collectibles.size(), 12u);
    for (auto& r : pile->_Collectibles) EXPECT_EQ(r->count, 25);

    // Saving halfway through a restore keeps the whole pile.
    Save();
    Start();
    StopBank();
    pile = Pile("BankPile");
    Frames(4);
    // Four frames at one item each cannot bring back all twelve, so a save that wrote only the
    // items already there would lose the rest.
    ASSERT_LT(pile->_Collectibles.size(), 12u);
    Save();
    Start();
    StopBank();
    Frames(20);
    StandOn("Town/Economy/BankPile");
    Seconds(3);
    EXPECT_EQ(Count(CollectibleType::Coin), 12 * 25);
}

TEST_F(Economy, StoredCountsOutsideTheCapacityAreClamped) {
    StopBank();
    // The total is held to the corrected capacity: 50 items with room for 20 become 20, and 5
    // items with a capacity of -1 become 0 items with room for 0.
    for (auto [total, max, expectTotal, expectMax] :
         std::vector<std::array<int, 4>>{{50, 20, 20, 20}, {-3, 20, 0, 20}, {5, -1, 0, 0}}) {
        CountData d{"BankPile", total, max, {}};
        ASSERT_TRUE(goods::SaveRecord("BankPile", d));
        Start();
        StopBank();
        Frames(60);
        CollectibleLayout* pile = Pile("BankPile");
        EXPECT_EQ(pile->maxCollectibles, expectMax);
        EXPECT_EQ(pile->ItemCount(), expectTotal);
        for (auto& r : pile->_Collectibles) EXPECT_EQ(r->count, 1) << "an older record's items are worth 1";
    }
}

}  // namespace
}  // namespace gulch::test

namespace gulch::test {
namespace {

TEST_F(Economy, QuittingAndStartingAgainRestoresCountersPilesAndPads) {
    // Play a little: coins from the bank, wood into the stable, a partial payment.
    ASSERT_EQ(Run("step 5\ngoto Town/Economy/BankPile\nstep 2\ngoto Town/Economy/StableWoodPile\nstep 2\n"
                  "goto Town/Economy/Pads/Pad_Lumberyard\nstep 1.5\n").exitCode, 0) << out.str();
    const int coins = Count(CollectibleType::Coin), wood = Count(CollectibleType::Wood);
    const int bankItems = Pile("BankPile")->ItemCount(), woodItems = Pile("StableWoodPile")->ItemCount();
    const int padCoins = Pad("Pad_Lumberyard")->Remaining(0), padWood = Pad("Pad_Lumberyard")->Remaining(1);
    int price = 0;
    for (const RequiredCollectible& r : Pad("Pad_Lumberyard")->_UnlockRequirement.RequiredCollectibles) price += r.MaxQty;
    EXPECT_LT(padCoins + padWood, price) << "something was paid";
    EXPECT_GT(woodItems, 0);
    // The application is paused (the game saves), then killed.
    ASSERT_EQ(Run("pause\n").exitCode, 0);
    // The test itself does not call Save, so the numbers can only survive through what the game
    // stored on its own.
    Start();
    // Half a second lets the piles refill, yet is shorter than the bank's 1 s interval, so no
    // fresh coin changes the count.
    Frames(30);
    EXPECT_EQ(Count(CollectibleType::Coin), coins);
    EXPECT_EQ(Count(CollectibleType::Wood), wood);
    EXPECT_EQ(Pile("BankPile")->ItemCount(), bankItems);
    EXPECT_EQ(Pile("StableWoodPile")->ItemCount(), woodItems);
    EXPECT_EQ(Pad("Pad_Lumberyard")->Remaining(0), padCoins);
    EXPECT_EQ(Pad("Pad_Lumberyard")->Remaining(1), padWood);
}

}  // namespace
}  // namespace gulch::test
