/*
 * Drives the town's fruit-stand helper, brewery helper and woodcutter through whole delivery
 * trips, with the frame loop as the clock. Each test stops the bank, loads or fills a pile by
 * hand, sets the hand's limits and then polls with FramesUntil until a count is reached. That poll
 * stops on the exact frame of the change, so the checks after it see the state before the next
 * step. The Workers fixture adds the wood yard, whose pile and store are looked up only when
 * Woodcutter is called.
 */
#include "hands_fixture.h"

#include "goods/collectible_ui.h"
#include "platform/ui/graphic.h"

namespace gulch::test {
namespace {

constexpr const char* kFruitHand = "Town/Hands/FruitHand";
constexpr const char* kBreweryHand = "Town/Hands/BreweryHand";

TEST_F(Hands, ShopHelperWaitsAtAFullStandAndRefillsWhenOneIsTaken) {
    StopBank();
    Pay("Pad_FruitStand");
    CloseQueue(kFruit);
    Shop* shop = ShopAt(kFruit);
    ASSERT_NE(shop, nullptr);
    ShopItem& stand = shop->_ShopItems[0];
    // The numbers leave a remainder on both sides: with a threshold of 3 the helper takes 4 of the
    // crate's 6 berries, the stand accepts 2, so 2 stay in the crate and 2 on its back.
    stand._ShopItemData.maxQty = 2;
    CollectibleLayout* crate = HandsPile("BerryCrate");
    ASSERT_NE(crate, nullptr);
    AddItems(*crate, 6, 1);
    auto* helper = Get<ShopHelper>(kFruitHand);
    ASSERT_NE(helper, nullptr);
    helper->maxCollectible = 3;
    helper->GotoStore();

    ASSERT_GE(FramesUntil([&] { return stand._ShopItemData.qty == 2; }, 60 * 40), 0) << "the stand was never stocked";
    EXPECT_EQ(crate->ItemCount(), 2);
    Seconds(3.f);
    // Full: it waits at the stand with the rest of its load.
    EXPECT_EQ(stand._ShopItemData.qty, 2);
    EXPECT_EQ(helper->CarriedCount(), 2);
    EXPECT_TRUE(helper->IsDropping());
    EXPECT_EQ(stand._Collectibles.size(), 2u);

    // A customer takes one: the helper puts the next on within a frame.
    stand._ShopItemData.qty -= 1;
    Collectible* sold = stand._Collectibles.back().Get();
    stand._Collectibles.pop_back();
    sold->Release();
    shop->SetUI(stand);
    Frames(1);
    EXPECT_EQ(stand._ShopItemData.qty, 2);
    EXPECT_EQ(helper->CarriedCount(), 1);
    EXPECT_EQ(stand._Collectibles.size(), 2u);
    EXPECT_EQ(stand._Collectibles.back()->GetTransform().Parent(), stand._layoutBase.Get());
    ASSERT_TRUE(stand._CollectibleUI);
    EXPECT_EQ(stand._CollectibleUI->qtyText->text, "2/2");
}

TEST_F(Hands, StationHelperFillsTheTrayAndAsksForProcessingOncePerDelivery) {
    StopBank();
    ResourceMaker* brewery = Get<ResourceMaker>(kBrewery);
    ASSERT_NE(brewery, nullptr);
    engine().FindIncludingInactive(kBrewery)->SetActive(true);
    CollectibleLayout* stack = HandsPile("HayStack");
    ASSERT_NE(stack, nullptr);
    AddItems(*stack, 3, 1);
    auto* helper = Get<ResourceMakerHelper>(kBreweryHand);
    ASSERT_NE(helper, nullptr);
    helper->maxCollectible = 4;  // the pile runs dry first: it sets off with 3
    CollectibleLayout* tray = helper->_CollectibleLayout.Get();
    ASSERT_NE(tray, nullptr);
    helper->GotoStore();

    // The poll ends on the frame the third item lands, which makes it possible to see that no
    // processing request has been made yet. The 0.8 s that follow leave time for exactly one.
    ASSERT_GE(FramesUntil([&] { return tray->ItemCount() == 3; }, 60 * 60), 0) << "the tray was never filled";
    EXPECT_EQ(helper->processRequests, 0) << "processing is asked for after the last item";
    EXPECT_EQ(brewery->_CollectibleUI->qtyText->text, "3/9");
    Seconds(0.8f);
    EXPECT_EQ(helper->processRequests, 1);
    EXPECT_TRUE(brewery->isProcessing);
    Seconds(5.f);
    EXPECT_EQ(helper->processRequests, 1) << "an empty walk back asks for nothing";
}

class Workers : public Hands {
public:
    // The wood yard's worker with the yard's trees standing whole.
    WorkerCowboy* Woodcutter() {
        // The pile and its store are two components of the same yard object. Both pointers stay
        // null until this runs, so a test must call it before it touches yard or store.
        yard = HandsPile("WoodYard");
        store = Get<Store>("Town/Hands/WoodYard");
        return Worker("Pad_Woodcutter", "Woodcutter");
    }
    CollectibleLayout* yard = nullptr;
    Store* store = nullptr;
};

TEST_F(Workers, ThreeHitsOfTwoGoodsLandOnThePileOnePerFrame) {
    StopBank();
    WorkerCowboy* worker = Woodcutter();
    ASSERT_NE(worker, nullptr);
    ASSERT_NE(yard, nullptr);
    ASSERT_EQ(worker->maxHitCount, 3);
    // Three hits at 2 goods each give the 6 carried goods awaited below. A tree with 3 or fewer
    // hits in it could fall during the trip and change what the worker does next.
    for (const Ref<Resource>& r : store->_Resources) {
        ASSERT_EQ(r->resourceQty, 2);
        ASSERT_GT(r->defaultCount, 3) << "the tree must outlast the trip";
    }
    ASSERT_GE(FramesUntil([&] { return worker->CarriedCount() == 6; }, 60 * 40), 0) << "six goods never stacked";
    EXPECT_EQ(worker->hitCount, 0);
    EXPECT_TRUE(worker->IsGoingToPile());
    ASSERT_GE(FramesUntil([&] { return yard->ItemCount() > 0; }, 60 * 30), 0) << "never unloaded";
    // Unloading: one item a frame.
    std::vector<int> counts{yard->ItemCount()};
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        counts.push_back(yard->ItemCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(worker->CarriedCount(), 0);
    EXPECT_EQ(worker->hitCount, 3) << "hits refill at the pile";
    Seconds(1.f);
    EXPECT_FALSE(worker->IsGoingToPile());
    EXPECT_EQ(yard->ItemCount(), 6);
}

TEST_F(Workers, AFullPileKeepsAnEmptyWorkerWaiting) {
    StopBank();
    CollectibleLayout* pile = HandsPile("WoodYard");
    ASSERT_NE(pile, nullptr);
    // The pile is filled before the worker is shown, so its first request already meets a full
    // store.
    AddItems(*pile, pile->maxCollectibles, 1);
    WorkerCowboy* worker = Woodcutter();
    ASSERT_NE(worker, nullptr);
    const Vec3 start = worker->GetTransform().Position();
    Seconds(10.f);
    EXPECT_TRUE(worker->IsWaitingForStore());
    EXPECT_EQ(worker->CarriedCount(), 0);
    EXPECT_LT(glm::distance(worker->GetTransform().Position(), start), 0.5f);
    EXPECT_EQ(worker->StoreRequests(), 1);
    // Room again: it goes.
    for (int i = 0; i < 4; ++i) pile->TakeLast()->Release();
    ASSERT_GE(FramesUntil([&] { return !worker->IsWaitingForStore(); }, 10), 0);
}

TEST_F(Workers, ALastHitThatAlsoFellsMakesOneTripAndOneRequest) {
    StopBank();
    WorkerCowboy* worker = Woodcutter();
    ASSERT_NE(worker, nullptr);
    // One tree a step from the pile, one stroke from falling; one hit per trip.
    Resource* tree = store->_Resources[0].Get();
    // With one tree left, one hit to go and one hit per trip, the same stroke both ends the round
    // and fells the tree. It yields 2 goods, so a count above 2 on the pile would mean a second
    // trip.
    store->_Resources = {tree};
    yard->GetTransform().SetPosition(tree->GetTransform().Position() + Vec3(2.f, 0, 0));
    tree->count = tree->defaultCount - 1;
    worker->maxHitCount = 1;
    worker->hitCount = 1;
    ASSERT_GE(FramesUntil([&] { return yard->ItemCount() == 2; }, 60 * 40), 0) << "the goods never reached the pile";
    // The fallen tree's cut routine would send it again 2 s after the hit.
    Seconds(4.f);
    EXPECT_EQ(worker->DropRoutinesStarted(), 1);
    EXPECT_EQ(worker->StoreRequests(), 2) << "one request at creation, one after the drop";
    EXPECT_EQ(yard->ItemCount(), 2);
    EXPECT_TRUE(worker->IsWaitingForStore()) << "the only tree is down: it waits";
}

}  // namespace
}  // namespace gulch::test
