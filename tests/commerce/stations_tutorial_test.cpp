#include "commerce_fixture.h"
#include "flow/tutorial.h"
#include "goods/resource_maker.h"
#include "goods/store.h"
#include "persistence/player_prefs.h"

namespace gulch::test {
namespace {

constexpr const char* kBrewery = "Town/Economy/Pads/Pad_Brewery/Brewery";

class Stations : public Commerce {
public:
    ResourceMaker* OpenBrewery() {
        // The brewery's pad opens it; its shell shows the station.
        engine().FindIncludingInactive(kBrewery)->SetActive(true);
        Frames(30);
        return Get<ResourceMaker>(kBrewery);
    }
};

TEST_F(Stations, IntakeTakesWhatTheTrayHoldsAndABatchBecomesAProduct) {
    StopBank();
    ResourceMaker* station = OpenBrewery();
    ASSERT_NE(station, nullptr);
    CollectibleLayout* tray = station->_CollectibleLayout.Get();
    CollectibleLayout* out = station->_Store->_CollectibleLayout.Get();
    ASSERT_NE(tray, nullptr);
    ASSERT_NE(out, nullptr);
    tray->maxCollectibles = 5;
    station->requireCollectible = 3;
    station->processTime = 3.f;
    station->ResourceProcess();  // nothing in the tray: stops by itself
    Seconds(1.5f);
    EXPECT_FALSE(station->isProcessing);

    SetCount(CollectibleType::Hay, 7);
    StandOn(std::string(kBrewery) + "/Tray");  // the intake zone lies in front of the tray
    // Intake: 0.5 s after arriving, stops at the tray's capacity.
    Seconds(0.4f);
    EXPECT_EQ(Count(CollectibleType::Hay), 7);
    Seconds(1.2f);
    EXPECT_EQ(Count(CollectibleType::Hay), 2);
    EXPECT_EQ(tray->ItemCount() + out->ItemCount() * 3, 5);
    // One batch of 3 about 5 s after processing started (1 s + 0.3 + 0.25 + 3 + 0.4).
    Seconds(5.5f);
    EXPECT_EQ(out->ItemCount(), 1);
    EXPECT_EQ(tray->ItemCount(), 2);  // two wait for a third
    ASSERT_FALSE(out->_Collectibles.empty());
    EXPECT_EQ(out->_Collectibles.back()->count, 1);
    EXPECT_EQ(out->_Collectibles.back()->_collectibleType, CollectibleType::Beer);
    Text* label = station->_CollectibleUI->qtyText.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "2/5");
}

TEST_F(Stations, LabelReadsFullTrayAndABatchOfZeroIsRefused) {
    StopBank();
    ResourceMaker* station = OpenBrewery();
    CollectibleLayout* tray = station->_CollectibleLayout.Get();
    tray->maxCollectibles = 5;
    station->requireCollectible = 100;  // keeps the tray full for the label
    SetCount(CollectibleType::Hay, 7);
    StandOn(std::string(kBrewery) + "/Tray");
    Seconds(2.f);
    EXPECT_EQ(station->_CollectibleUI->qtyText->text, "5/5");

    LogCapture log;
    // A station declared with a batch of 0.
    station->requireCollectible = 0;
    SceneObject* bad = engine().Instantiate(station->GetSceneObject());
    EXPECT_TRUE(log.Contains("needs at least 1")) << "batch 0 must be refused with a line";
    auto* refused = bad->GetComponent<ResourceMaker>();
    refused->ResourceProcess();
    EXPECT_FALSE(refused->isProcessing);
}

TEST_F(Stations, TutorialResumesAtItsStepAndStaysHiddenOnceComplete) {
    Tutorial* guide = Get<Tutorial>("Player/Guide");
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->StepCount(), 3);
    EXPECT_EQ(guide->destinationCount, 0);
    EXPECT_TRUE(guide->arrow->GetSceneObject().ActiveSelf());
    // Step 0 asks for more than 2 dragon fruit: 2 do not advance, 3 do, and the
    // arrow comes back for step 1.
    SetCount(CollectibleType::DragonFruit, 2);
    Frames(3);
    EXPECT_EQ(guide->destinationCount, 0);
    SetCount(CollectibleType::DragonFruit, 3);
    Frames(3);
    EXPECT_EQ(guide->destinationCount, 1);
    EXPECT_TRUE(guide->arrow->GetSceneObject().ActiveSelf());
    // A step reported again after it is passed changes nothing.
    guide->CompleteStep(0);
    EXPECT_EQ(guide->destinationCount, 1);

    Start();
    guide = Get<Tutorial>("Player/Guide");
    EXPECT_EQ(guide->destinationCount, 1);
    EXPECT_EQ(guide->currentTutorialDestination.destination.Get(),
              &engine().Find("Town/Economy/Pads/Pad_FruitStand")->GetTransform());
    guide->ChangeDestination();
    guide->ChangeDestination();
    EXPECT_TRUE(guide->IsComplete());
    guide->ShowLine(true);  // a paid pad replaying its callbacks
    EXPECT_FALSE(guide->arrow->GetSceneObject().ActiveSelf());

    Start();
    guide = Get<Tutorial>("Player/Guide");
    EXPECT_TRUE(guide->IsComplete());
    EXPECT_FALSE(guide->arrow->GetSceneObject().ActiveSelf());
}

// The fruit stand's pad paid before the guide points at it: the guide passes
// that step when it gets there.
TEST_F(Stations, TutorialPassesAStepDoneAhead) {
    Tutorial* guide = Get<Tutorial>("Player/Guide");
    Pay("Pad_FruitStand");
    EXPECT_EQ(guide->destinationCount, 0);
    SetCount(CollectibleType::DragonFruit, 3);
    Frames(3);
    EXPECT_EQ(guide->destinationCount, 2);
    EXPECT_TRUE(guide->arrow->GetSceneObject().ActiveSelf());
}

TEST_F(Stations, TutorialStoredStepOutsideTheStepsIsClamped) {
    PlayerPrefs::SetInt("DestinationCount", 9);
    Start();
    Tutorial* guide = Get<Tutorial>("Player/Guide");
    EXPECT_EQ(guide->destinationCount, guide->StepCount());
    EXPECT_FALSE(guide->arrow->GetSceneObject().ActiveSelf());
    PlayerPrefs::SetInt("DestinationCount", -4);
    Start();
    guide = Get<Tutorial>("Player/Guide");
    EXPECT_EQ(guide->destinationCount, 0);
}

}  // namespace
}  // namespace gulch::test
