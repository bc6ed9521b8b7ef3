/*
 * Buys pads with goods in a running town scene and checks what is still owed, what the counters
 * hold and when the bought object appears. A test sets a price or a counter, stands on the pad
 * through Enter, lets time pass with Seconds and compares both sides of the payment. The object
 * follows the finished payment by about 0.7 s, so the checks depend on the time spent since
 * entering. Tests that carry progress over a restart call Save before Start and look their pads up
 * again afterwards.
 */
#include "economy_fixture.h"
#include "goods/records.h"
#include "platform/ui/graphic.h"

namespace gulch::test {
namespace {

// Qty is what is still owed and MaxQty the full price, so setting both to the same amount gives a
// price of which nothing has been paid.
RequiredCollectible Price(CollectibleType k, int amount) {
    RequiredCollectible r;
    r.CollectibleType = k;
    r.Qty = r.MaxQty = amount;
    return r;
}

class Pads : public Economy {
protected:
    // Stands on the pad and returns once its drains have started (the trigger fired).
    void Enter(const std::string& name) {
        StandOn("Town/Economy/Pads/" + name);
        // A failed ASSERT leaves only Enter, so the calling test still carries on with a pad that
        // was not triggered.
        ASSERT_TRUE(Pad(name)->isTriggered);
    }
    Collider& PlayerCollider() { return *player->GetSceneObject().GetComponent<Collider>(); }
    bool Shown(Unlockable* pad) { return pad->unlockable->GetSceneObject().ActiveSelf(); }
};

TEST_F(Pads, APadDrainsItsPriceOverTwoPointEightFiveSecondsThenUnlocks) {
    Unlockable* pad = Pad("Pad_FruitStand");
    pad->_UnlockRequirement.RequiredCollectibles = {Price(CollectibleType::Coin, 100)};
    SetCount(CollectibleType::Coin, 250);
    Enter("Pad_FruitStand");  // two frames into the drain
    Seconds(1.5f);
    // The paid share is the cube of the elapsed share: after 1.5 s plus two frames that is (1.533
    // / 2.85)^3, about 0.16, so some 84 of 100 coins are still owed. A linear drain would leave
    // about 46 and fail.
    EXPECT_GT(pad->Remaining(0), 50) << "slow at first (in-cubic)";
    EXPECT_EQ(pad->Remaining(0) + 150, Count(CollectibleType::Coin)) << "the counter falls as the pad does";
    Seconds(2.85f - 1.5f - 2.f / 60 + 0.02f);
    EXPECT_EQ(pad->Remaining(0), 0);
    EXPECT_EQ(Count(CollectibleType::Coin), 150);
    EXPECT_FALSE(Shown(pad));
    // 0.02 + 0.6 s is still short of the 0.7 s wait and the further 0.15 s passes it, so the two
    // checks bracket the moment of appearance.
    Seconds(0.6f);
    EXPECT_FALSE(Shown(pad));
    Seconds(0.15f);
    EXPECT_TRUE(Shown(pad)) << "0.7 s after the payment";
    EXPECT_FALSE(pad->unlockableCanvas->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(pad->bc->IsEnabled());
    EXPECT_TRUE(Pad("Pad_BeerStall")->unlockableCanvas->GetSceneObject().ActiveSelf()) << "the next ring opens";
    EXPECT_FLOAT_EQ(pad->requireSlider->FillAmount(), 1.f);
    Seconds(0.3f);
    EXPECT_NEAR(pad->unlockable->LocalScale().x, 0.5f, 0.5f + 1e-3f);
    // A locked state can no longer be entered.
    pad->LockCanvas();
    EXPECT_TRUE(Shown(pad));
    EXPECT_FALSE(pad->lockCanvas->GetSceneObject().ActiveSelf());
}

TEST_F(Pads, APartialPaymentStaysOnThePadOverARestart) {
    Unlockable* pad = Pad("Pad_FruitStand");
    pad->_UnlockRequirement.RequiredCollectibles = {Price(CollectibleType::Coin, 100)};
    SetCount(CollectibleType::Coin, 30);
    Enter("Pad_FruitStand");
    Seconds(3.5f);
    EXPECT_EQ(pad->Remaining(0), 70);
    EXPECT_EQ(Count(CollectibleType::Coin), 0);
    EXPECT_FALSE(pad->isUnlock);
    EXPECT_NEAR(pad->PaidShare(), 0.3f, 1e-6);
    Save();
    Start();
    pad = Pad("Pad_FruitStand");
    // The scene's own price for this pad is 10, so 70 can only have come from the stored record.
    EXPECT_EQ(pad->Remaining(0), 70);
    EXPECT_EQ(pad->_UnlockRequirement.RequiredCollectibles[0]._CollectibleUI->qtyText->GetText(), "70");
    EXPECT_TRUE(pad->unlockableCanvas->GetSceneObject().ActiveSelf());
}

TEST_F(Pads, APaidPadReplaysUnlockEventAtStartButNotOnUnlockItem) {
    CollectibleLayout* bank = Pile("BankPile");
    const int capacity = bank->maxCollectibles;
    SetCount(CollectibleType::Coin, 100);
    Enter("Pad_BankVault");
    Seconds(4);
    ASSERT_TRUE(Pad("Pad_BankVault")->isUnlock);
    EXPECT_EQ(bank->maxCollectibles, capacity + 10) << "OnUnlockItem upgrades the pile";
    Save();
    // Each round saves again, so an upgrade that was replayed would add up to 20 and then 30 extra
    // places instead of staying at 10.
    for (int restart = 0; restart < 2; ++restart) {
        Start();
        EXPECT_TRUE(Pad("Pad_BankVault")->isUnlock);
        EXPECT_TRUE(Shown(Pad("Pad_BankVault")));
        EXPECT_EQ(Pile("BankPile")->maxCollectibles, capacity + 10) << "not upgraded again";
        Save();
    }
}

TEST_F(Pads, ARestartRightAfterThePaymentStillRaisesOnUnlockItemOnce) {
    const int capacity = Pile("BankPile")->maxCollectibles;
    SetCount(CollectibleType::Coin, 100);
    Enter("Pad_BankVault");
    Unlockable* pad = Pad("Pad_BankVault");
    while (pad->Remaining(0) > 0) Frames(1);
    // 0.3 s falls inside the 0.7 s wait, so the save holds a pad that is paid but whose object is
    // not yet shown. The next start has to finish the unlock, and the one after it must not repeat
    // the upgrade.
    Seconds(0.3f);
    ASSERT_FALSE(Shown(pad));
    Save();  // the game is killed before the celebration
    Start();
    EXPECT_TRUE(Shown(Pad("Pad_BankVault")));
    EXPECT_EQ(Pile("BankPile")->maxCollectibles, capacity + 10);
    Save();
    Start();
    EXPECT_EQ(Pile("BankPile")->maxCollectibles, capacity + 10);
}

TEST_F(Pads, LeavingANeighbouringPadKeepsThisPadsDrain) {
    SetCount(CollectibleType::Coin, 100);
    Enter("Pad_FruitStand");
    Unlockable* other = Pad("Pad_Lumberyard");
    // Calling the handlers directly overlaps two pads without moving the player off the first one.
    other->OnTriggerEnter(PlayerCollider());
    Seconds(0.5f);
    other->OnTriggerExit(PlayerCollider());
    Seconds(4);
    EXPECT_TRUE(Pad("Pad_FruitStand")->isUnlock);
    EXPECT_EQ(Count(CollectibleType::Coin), 90);
}

TEST_F(Pads, DrainsTakeOnlyWhatTheyMove) {
    Unlockable* pad = Pad("Pad_FruitStand");
    // A pick-up during the drain is kept.
    pad->_UnlockRequirement.RequiredCollectibles = {Price(CollectibleType::Coin, 100)};
    SetCount(CollectibleType::Coin, 250);
    Enter("Pad_FruitStand");
    Seconds(1);
    // Adds 50 coins while the drain runs: 250 + 50 - 100 = 200. A drain that wrote back totals
    // worked out from the starting count would end at 150 and lose them.
    ui->SetCollectibleText(0, 50);
    Seconds(3);
    EXPECT_EQ(Count(CollectibleType::Coin), 200);
    EXPECT_EQ(pad->Remaining(0), 0);
    Leave();

    // Two prices of one kind cannot both spend the same coins.
    Unlockable* lumber = Pad("Pad_Lumberyard");
    lumber->_UnlockRequirement.RequiredCollectibles = {Price(CollectibleType::Coin, 60), Price(CollectibleType::Coin, 60)};
    SetCount(CollectibleType::Coin, 100);
    Enter("Pad_Lumberyard");
    Seconds(4);
    int remaining = 0;
    for (auto& r : lumber->_UnlockRequirement.RequiredCollectibles) remaining += r.Qty;
    EXPECT_EQ(Count(CollectibleType::Coin), 0);
    // The prices come to 120 and only 100 coins are there, so 20 stay owed. The sum is checked,
    // not how the coins are split between the two prices.
    EXPECT_EQ(remaining, 20);
    EXPECT_FALSE(lumber->isUnlock);
}

TEST_F(Pads, AKindThePlayerLacksIsNotDrained) {
    Unlockable* pad = Pad("Pad_Lumberyard");
    pad->_UnlockRequirement.RequiredCollectibles = {Price(CollectibleType::Wood, 50), Price(CollectibleType::Stone, 20)};
    SetCount(CollectibleType::Stone, 0);
    Enter("Pad_Lumberyard");
    Seconds(4);
    EXPECT_EQ(pad->_UnlockRequirement.RequiredCollectibles[0].Qty, 38);  // 12 wood at the start
    EXPECT_EQ(pad->_UnlockRequirement.RequiredCollectibles[1].Qty, 20);
    EXPECT_FALSE(pad->isUnlock);
}

TEST_F(Pads, AnEmptyOrDamagedStoredPriceDoesNotUnlockForFree) {
    using List = std::vector<RequiredCollectible>;
    RequiredCollectible zeroPrice = Price(CollectibleType::Coin, 0);
    RequiredCollectible unknownKind = Price(CollectibleType::Coin, 5);
    unknownKind.CollectibleType = CollectibleType(42);
    // The empty list and the zero price have nothing left to pay, so a pad that accepted them
    // would count as paid at once. These and the kind number 42 must all give way to the scene's
    // price.
    for (const List& stored : {List{}, List{zeroPrice}, List{unknownKind}}) {
        ASSERT_TRUE(goods::SaveRecord("Pad_FruitStand", stored));
        LogCapture capture;
        Start();
        Unlockable* pad = Pad("Pad_FruitStand");
        EXPECT_FALSE(pad->isUnlock);
        EXPECT_EQ(pad->Remaining(0), 10) << "the scene's price";
        EXPECT_TRUE(capture.Contains("damaged")) << "the refusal is logged";
    }
    // A price of nothing shows full instead of dividing by zero.
    Unlockable* pad = Pad("Pad_FruitStand");
    pad->_UnlockRequirement.RequiredCollectibles.clear();
    EXPECT_FLOAT_EQ(pad->PaidShare(), 1.f);
}

}  // namespace
}  // namespace gulch::test
