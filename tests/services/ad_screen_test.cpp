// The stand-in's screen and the rewarded-ad offer a button makes.
#include "services/local_ad_screen.h"
#include "services/rewarded_ad_offer.h"
#include "tests/services/ads_fixture.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

class AdScreen : public AdsScene {
protected:
    // Call after Load, since it adds its objects to the loaded scene. The countdown is a child of
    // the full-screen ad and so is hidden with it.
    void BuildScreen() {
        SceneObject* root = engine.CreateObject("AdScreen");
        screen = root->AddComponent<LocalAdScreen>();
        screen->fullScreen = engine.CreateObject("FullScreenAd", &root->GetTransform());
        screen->banner = engine.CreateObject("BannerAd", &root->GetTransform());
        screen->countdown = engine.CreateObject("Countdown", &screen->fullScreen->GetTransform())->AddComponent<Text>();
        SceneObject* button = engine.CreateObject("WatchAd");
        offer = button->AddComponent<RewardedAdOffer>();
        offer->rewardName = "Bonus";
        // The offer hides its own object, so a paid offer takes its button away.
        offer->hideOnReward = button;
        offer->onRewarded.AddListener([this] { ++granted; });
    }
    LocalAdScreen* screen = nullptr;
    RewardedAdOffer* offer = nullptr;
    int granted = 0;
};

TEST_F(AdScreen, ShowsTheFullScreenAdWithItsCountdownAndTheBannerAroundIt) {
    Load();
    BuildScreen();
    Frames(1);
    EXPECT_TRUE(screen->banner->ActiveSelf()) << "the loaded banner shows";
    EXPECT_FALSE(screen->fullScreen->ActiveSelf());
    offer->Watch();
    Frames(1);
    EXPECT_TRUE(screen->fullScreen->ActiveSelf());
    EXPECT_FALSE(screen->banner->ActiveSelf()) << "a full-screen ad covers the banner";
    EXPECT_EQ(screen->countdown->GetText(), "Reward in 2 s");
    // About 0.8 s of the 2 s are left. The text rounds up, so it reads 1 and not 0.
    Seconds(1.2);
    EXPECT_EQ(screen->countdown->GetText(), "Reward in 1 s");
    screen->Close();  // the close button: closed early, nothing paid
    // Frames waits for the SDK's callbacks before it steps, so the closed notice is in and handled
    // by the time of the checks.
    Frames(2);
    EXPECT_FALSE(screen->fullScreen->ActiveSelf());
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(offer->GetSceneObject().ActiveSelf()) << "the offer stands";
    AdManager::m_BannerAds()->HideBanner();
    Frames(1);
    EXPECT_FALSE(screen->banner->ActiveSelf());
}

TEST_F(AdScreen, AnOfferPaysOnceAndHidesItsButton) {
    Load();
    BuildScreen();
    offer->Watch();
    Seconds(2.2);
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(offer->rewarded);
    EXPECT_FALSE(offer->GetSceneObject().ActiveSelf());
    // Longer than the 0.5 s load, so an ad is ready again. The second Watch is therefore refused
    // because the offer has paid, not for want of an ad.
    Seconds(0.6);
    offer->Watch();
    Seconds(2.2);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(Sdk().Counters().shows, 1);
}

TEST_F(AdScreen, ARewardWhoseOfferIsGoneHasNoTaker) {
    Load();
    BuildScreen();
    offer->Watch();
    // Destroyed while its ad is on screen. The reward still arrives later, and must find that its
    // offer is gone. The offer pointer must not be used after this line.
    engine.Destroy(&offer->GetSceneObject());
    Seconds(2.2);
    EXPECT_EQ(granted, 0);
    // The event belongs to the reward itself and does not depend on anyone taking it.
    EXPECT_EQ(Events("design").size(), 1u) << "the reward still counts as watched";
}

}  // namespace
}  // namespace gulch::test
