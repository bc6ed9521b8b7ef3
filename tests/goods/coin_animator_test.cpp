#include "economy_fixture.h"
#include "ui/coin_animator.h"

namespace gulch::test {
namespace {

TEST_F(Economy, CrowdCoinsGatherForTwoSecondsWaitOneAndArriveTogether) {
    CoinAnimator* a = Get<CoinAnimator>("Game/CoinAnimator");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->Delay(), 3.2f);
    EXPECT_FLOAT_EQ(a->SpawnTimeDelay(), 2.f);
    EXPECT_FLOAT_EQ(a->ShakeTime(), 0.02f);
    EXPECT_FALSE(a->HasConfigurationError());
    a->AnimateCoins();
    EXPECT_EQ(a->CoinsInFlight(), 1) << "the first coin appears at once";
    Seconds(1.f);
    EXPECT_EQ(a->CoinsInFlight(), 6);
    Seconds(1.9f);
    EXPECT_EQ(a->CoinsInFlight(), 10);
    Seconds(0.2f);  // 3.1 s: flying
    EXPECT_EQ(a->CoinsInFlight(), 10);
    Seconds(0.2f);  // 3.3 s: all arrived
    EXPECT_EQ(a->CoinsInFlight(), 0);
}

TEST_F(Economy, QueueCoinsLeaveOneByOne) {
    CoinAnimator* a = Get<CoinAnimator>("Game/CoinAnimator");
    a->_coinSimulationType = CoinAnimator::CoinSimulationType::Linear;
    a->AnimateCoins();
    // Each coin leaves as the one before arrives: one in the air at a time.
    for (int f = 1; f <= 114; ++f) {
        Frames(1);
        ASSERT_EQ(a->CoinsInFlight(), 1) << "frame " << f;
    }
    Seconds(0.15f);  // the last left at 9 x 0.2 s and arrived 0.2 s later
    EXPECT_EQ(a->CoinsInFlight(), 0);
}

TEST_F(Economy, AnAnimatorWithAConfigurationErrorDoesNothing) {
    StopBank();
    for (bool missingArea : {false, true}) {
        LogCapture capture;
        SceneObject* o = engine().CreateObject("BrokenAnimator");
        o->SetActive(false);
        auto* a = o->AddComponent<CoinAnimator>();
        a->_useTemplate = !missingArea;
        a->_useCustomArea = missingArea;
        a->_coinSprite = "coin";
        a->_canvas = &engine().Find("UI")->GetTransform();
        a->_destination = &engine().Find("UI/CoinBar/Icon")->GetTransform();
        o->SetActive(true);
        EXPECT_TRUE(capture.Contains(missingArea ? "You want to use custom area but the area field is empty."
                                                 : "Coin Image Prefab is null."));
        EXPECT_TRUE(a->HasConfigurationError());
        // Counted on the canvas the coins would fly on: the town itself creates objects
        // (customers, goods) over these seconds.
        const int onCanvas = a->_canvas->ChildCount();
        a->AnimateCoins();
        Seconds(3.5f);
        EXPECT_EQ(a->_canvas->ChildCount(), onCanvas) << "nothing copied";
        engine().Destroy(o);
        Frames(1);
    }
}

}  // namespace
}  // namespace gulch::test
