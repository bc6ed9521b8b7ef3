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
    // The preference keys outlive a test's save folder: each guide test starts new.
    Tutorial* FreshGuide() {
        PlayerPrefs::SetInt("IsTutorialComplete", 0);
        PlayerPrefs::SetInt("DestinationCount", 0);
        PlayerPrefs::SetInt("IsShowTutorial", 0);
        Start();
        return Get<Tutorial>("Player/Guide");
    }
};

TEST_F(Stations, IntakeFillsTheTrayAndABatchBecomesAProduct) {
    StopBank();
    ResourceMaker* station = OpenBrewery();
    ASSERT_NE(station, nullptr);
    CollectibleLayout* tray = station->_CollectibleLayout.Get();
    CollectibleLayout* out = station->_Store->_CollectibleLayout.Get();
    ASSERT_NE(tray, nullptr);
    ASSERT_NE(out, nullptr);
    tray->maxCollectibles = 5;
    station->requireCollectible = 100;  // no batch yet: the intake alone
    station->processTime = 3.f;

    SetCount(CollectibleType::Hay, 7);
    StandOn(std::string(kBrewery) + "/Tray");  // the intake zone lies in front of the tray
    Seconds(0.4f);
    EXPECT_EQ(Count(CollectibleType::Hay), 7);  // nothing before 0.5 s
    Seconds(1.2f);
    EXPECT_EQ(Count(CollectibleType::Hay), 2);
    EXPECT_EQ(tray->ItemCount(), 5);
    EXPECT_EQ(station->_CollectibleUI->qtyText->text, "5/5");
    Leave();

    // A batch of 3 with a 3 s process: one product, two wait for a third.
    station->requireCollectible = 3;
    station->ResourceProcess();
    Seconds(5.5f);
    EXPECT_EQ(out->ItemCount(), 1);
    EXPECT_EQ(tray->ItemCount(), 2);
    ASSERT_FALSE(out->_Collectibles.empty());
    EXPECT_EQ(out->_Collectibles.back()->count, 1);
    EXPECT_EQ(out->_Collectibles.back()->_collectibleType, CollectibleType::Beer);
    EXPECT_EQ(station->_CollectibleUI->qtyText->text, "2/5");
}

TEST_F(Stations, ABatchOfZeroIsRefusedWithALine) {
    StopBank();
    ResourceMaker* station = OpenBrewery();
    ASSERT_NE(station, nullptr);
    LogCapture log;
    station->requireCollectible = 0;
    SceneObject* bad = engine().Instantiate(station->GetSceneObject());
    EXPECT_TRUE(log.Contains("needs at least 1")) << "batch 0 must be refused with a line";
    auto* refused = bad->GetComponent<ResourceMaker>();
    refused->isProcessing = false;
    refused->ResourceProcess();
    EXPECT_FALSE(refused->isProcessing);
}

TEST_F(Stations, TutorialResumesAtItsStepAndStaysHiddenOnceComplete) {
    Tutorial* guide = FreshGuide();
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
    Tutorial* guide = FreshGuide();
    Pay("Pad_FruitStand");
    EXPECT_EQ(guide->destinationCount, 0);
    SetCount(CollectibleType::DragonFruit, 3);
    Frames(3);
    EXPECT_EQ(guide->destinationCount, 2);
    EXPECT_TRUE(guide->arrow->GetSceneObject().ActiveSelf());
}

TEST_F(Stations, TutorialStoredStepOutsideTheStepsIsClamped) {
    FreshGuide();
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
