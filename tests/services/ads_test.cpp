// Ads: the interstitial interval, rewarded outcomes, the master switch, no connection, loads
// that are not restarted, the SDK's threads, adapter reports and unit ids.
#include "tests/services/ads_fixture.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

using sdk::AdFormat;

class Ads : public AdsScene {};

TEST_F(Ads, AnInterstitialWaitsForItsIntervalAfterStartAndAfterEachClose) {
    // No settling time, so the interval timer is still close to zero when the first round begins.
    Load(false);
    Interstitial()->timeVarLimit = 120;
    // From the start, then from the close of the one shown: 119 s drops the request, 121 s shows.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int shows = Sdk().Counters().shows;
        // Brings the timer to 119 whatever it holds now. In the second round it already holds the
        // time since the close.
        Seconds(119 - Interstitial()->_timeVar);
        // Proves that the request below is dropped for the interval and not because no ad was
        // ready.
        ASSERT_TRUE(Sdk().IsLoaded(AdFormat::Interstitial));
        Interstitial()->ShowInterstitial();
        EXPECT_EQ(Sdk().Counters().shows, shows) << "inside the interval";
        Seconds(2);
        Interstitial()->ShowInterstitial();
        EXPECT_EQ(Sdk().Counters().shows, shows + 1) << "past the interval";
        EXPECT_TRUE(Sdk().Overlay().visible);
        Seconds(2.1);  // the ad runs out and closes; the next frame handles it
        EXPECT_FALSE(Sdk().Overlay().visible);
        // The ad closed about 0.1 s ago, so a timer that had not restarted would read over 120.
        EXPECT_LT(Interstitial()->_timeVar, 0.5f);
        Seconds(0.6);  // the next ad loads
    }
    auto design = Events("design");
    // Two shown ads give two events of either kind; the two dropped requests leave none.
    ASSERT_EQ(design.size(), 2u);
    EXPECT_EQ(design[0]["event"], "RewardType : Interstitial");
    auto ad = Events("ad");
    ASSERT_EQ(ad.size(), 2u);
    EXPECT_EQ(ad[0]["action"], "show");
    EXPECT_EQ(ad[0]["type"], "interstitial");
    EXPECT_EQ(ad[0]["network"], "IronSource");
    EXPECT_EQ(ad[0]["placement"], "Interstitial");
}

TEST_F(Ads, TheClosedNoticeOnlySetsAFlagTheNextFrameHandles) {
    Load();
    // Far past the limit of 120, so the ad can show without stepping through two minutes of
    // frames.
    Interstitial()->_timeVar = 500;
    Interstitial()->ShowInterstitial();
    Sdk().Close();
    // Waits for the notice without stepping the engine. Frames would step as well and hide the
    // state between delivery and handling.
    Sdk().WaitForCallbacks();
    // Delivered on the SDK's thread: flagged, nothing done yet.
    EXPECT_TRUE(Interstitial()->IsClosed());
    EXPECT_TRUE(Events("design").empty());
    EXPECT_GT(Interstitial()->_timeVar, 400.f);
    engine.Step(1.f / 60);
    EXPECT_FALSE(Interstitial()->IsClosed());
    EXPECT_EQ(Events("design").size(), 1u);
    EXPECT_LT(Interstitial()->_timeVar, 0.1f);
    EXPECT_TRUE(Interstitial()->IsLoading()) << "the next ad is on its way";
}

TEST_F(Ads, RequestsDuringALoadLeaveItRunning) {
    Load(false);
    Frames(1);  // the SDK's start-up report arrives
    ASSERT_TRUE(Interstitial()->IsLoading());
    int started = Sdk().Counters().loadsStarted;
    Seconds(0.3);
    // Still inside the interval, while the rewarded request below finds its ad not loaded yet.
    // Neither may start a second load.
    Interstitial()->ShowInterstitial();
    Rewarded()->ShowRewarded("x", [] {});
    EXPECT_EQ(Sdk().Counters().loadsStarted, started) << "no load restarted";
    // A load restarted by the requests at 0.3 s would not be done before 0.8 s.
    Seconds(0.25);  // 0.55 s after the first loads began: they completed on their first clock
    EXPECT_TRUE(Sdk().IsLoaded(AdFormat::Interstitial));
    EXPECT_TRUE(Sdk().IsLoaded(AdFormat::Rewarded));
}

TEST_F(Ads, AFailedLoadLetsTheNextRequestLoadAgain) {
    sdk::LocalAdsConfig c = {};
    c.loadSeconds = 0.5f;
    c.failLoad[static_cast<int>(AdFormat::Rewarded)] = true;
    // Replaces the whole configuration, hence the load time set again above. It must come before
    // Load, which starts the first loads.
    Sdk().SetConfig(c);
    Load();
    EXPECT_FALSE(Rewarded()->IsLoading());
    int started = Sdk().Counters().loadsStarted;
    bool granted = false;
    Rewarded()->ShowRewarded("Coins", [&] { granted = true; });
    Frames(1);
    EXPECT_TRUE(Alerted(RewardedAds::kNotAvailable));
    // The request that raises the alert also starts a new load, so a later request gets another
    // chance.
    EXPECT_EQ(Sdk().Counters().loadsStarted, started + 1);
    EXPECT_FALSE(granted);
}

struct RewardCase {
    const char* name;
    // True lets the 2 s ad run out; false closes it at once.
    bool watchToTheEnd;
};

class RewardOutcomes : public AdsScene, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardOutcomes, BothOutcomesRestartTheInterstitialInterval) {
    Load();
    int runs = 0;
    Interstitial()->_timeVar = 300;
    Rewarded()->ShowRewarded("Coins", [&] { ++runs; });
    ASSERT_TRUE(Sdk().Overlay().visible);
    if (GetParam().watchToTheEnd) Seconds(2.1);
    else Sdk().Close();
    Frames(2);
    // The timer stood at 300. In the watched case the ad ended a little over 0.1 s ago, which fits
    // under 0.2.
    EXPECT_LT(Interstitial()->_timeVar, 0.2f);
    // The restart did not come through the interstitial's own closed flag.
    EXPECT_FALSE(Interstitial()->IsClosed());
    if (GetParam().watchToTheEnd) {
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(Rewarded()->HasPendingReward()) << "the action is cleared once run";
        auto design = Events("design");
        ASSERT_EQ(design.size(), 1u);
        EXPECT_EQ(design[0]["event"], "RewardType : Coins");
        auto ad = Events("ad");
        ASSERT_EQ(ad.size(), 1u);
        EXPECT_EQ(ad[0]["action"], "reward_received");
        EXPECT_EQ(ad[0]["type"], "rewarded_video");
        EXPECT_EQ(ad[0]["placement"], "Reward");
        // The new load takes 0.5 s and began just over 0.1 s ago, so it is still running here.
        EXPECT_TRUE(Rewarded()->IsLoading()) << "the next rewarded ad loads";
    } else {
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(Alerted(RewardedAds::kNoReward));
        EXPECT_TRUE(Events("design").empty());
    }
}

// The last argument turns the case name into the end of the test name, such as
// Ads/RewardOutcomes.BothOutcomesRestartTheInterstitialInterval/Watched.
INSTANTIATE_TEST_SUITE_P(Ads, RewardOutcomes,
                         ::testing::Values(RewardCase{"Watched", true}, RewardCase{"ClosedEarly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, WithAdsDisabledARewardIsGrantedAtOnceAndNothingElseRuns) {
    // Must be set before Load, because the scene function copies it into the manager as the scene
    // is built.
    disableAds = true;
    Load();
    EXPECT_FALSE(Sdk().IsInitialised());
    int runs = 0;
    Rewarded()->ShowRewarded("Coins", [&] { ++runs; });
    // Checked with no frame in between: the action runs inside ShowRewarded itself.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Events("design").size(), 1u);
    Interstitial()->_timeVar = 500;
    Interstitial()->ShowInterstitial();
    AdManager::m_BannerAds()->ShowBanner();
    Frames(2);
    EXPECT_EQ(Sdk().Counters().loadsStarted, 0);
    EXPECT_EQ(Sdk().Counters().shows, 0);
    EXPECT_FALSE(Sdk().BannerVisible());
}

TEST_F(Ads, WithoutAConnectionARewardSaysSoAndGrantsNothing) {
    Load();
    // Cut only after the ads have loaded, so the missing connection is the one thing that can stop
    // them.
    device::SetReachabilityOverride(false);
    int runs = 0;
    Rewarded()->ShowRewarded("Coins", [&] { ++runs; });
    Interstitial()->_timeVar = 500;
    Interstitial()->ShowInterstitial();
    Frames(1);
    EXPECT_TRUE(Alerted(RewardedAds::kNoInternet));
    EXPECT_EQ(AlertTexts().size(), 1u) << "the interstitial request is ignored silently";
    // Longer than a load and a full ad together, so a delayed show or grant would have turned up
    // by now.
    Seconds(3);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Sdk().Counters().shows, 0);
    EXPECT_TRUE(Events("design").empty());
}

TEST_F(Ads, ARewardWithoutAnActionStillCountsAndReloads) {
    Load();
    // A null action is allowed: the reward is recorded and the next ad is requested just the same.
    Rewarded()->ShowRewarded("Nothing", nullptr);
    Seconds(2.2);
    EXPECT_EQ(Events("design").size(), 1u);
    EXPECT_TRUE(Rewarded()->IsLoading());
}

TEST_F(Ads, AdapterReportsAreHandledOnTheMainThreadWhateverTheyHold) {
    sdk::LocalAdsConfig c;
    c.loadSeconds = 0.5f;
    c.adapters = {{"Alpha", sdk::AdapterState::Ready},
                  {"Beta", sdk::AdapterState::NotReady},
                  {"Gamma", static_cast<sdk::AdapterState>(7)}};
    Sdk().SetConfig(c);
    // Created before Load, since the adapter reports arrive during it.
    LogCapture log;
    Load();
    EXPECT_EQ(log.Count("Adapter: Alpha is initialized."), 1);
    EXPECT_EQ(log.Count("Adapter: Beta not ready."), 1);
    // A state outside the handled ones is logged with its number and does not disturb the loads
    // checked below.
    EXPECT_EQ(log.Count("Adapter: Gamma reported an unknown state 7"), 1);
    EXPECT_EQ(Sdk().Counters().loadsStarted, 3) << "one load of each kind for the one ready adapter";
    EXPECT_TRUE(Sdk().IsLoaded(AdFormat::Interstitial));
}

TEST_F(Ads, UnitIdsComeFromTheFieldThenTheConfigurationAndAreNeverLogged) {
    LogCapture log;
    Load();
    AdManager* m = AdManager::Instance();
    EXPECT_EQ(m->InterstitialAdUnitID(), "unit/interstitial");
    // A field on the manager wins over the configured id.
    m->m_android_InterstitialAdUnitID = "field/interstitial";
    EXPECT_EQ(m->InterstitialAdUnitID(), "field/interstitial");
    // With field and configuration both empty, the lookup falls back to the test ids if they are
    // in use, otherwise to an empty id.
    services->adsSettings.units = {};
    EXPECT_EQ(m->BannerAdUnitID(), AdManager::UsesTestIds() ? AdManager::kTestBannerId : "");
    EXPECT_EQ(m->RewardedAdUnitID(), AdManager::UsesTestIds() ? AdManager::kTestRewardedId : "");
    Interstitial()->_timeVar = 500;
    Interstitial()->ShowInterstitial();
    Seconds(2.2);
    // Covers the three sources of an id: configuration, field and the built-in test ids.
    for (const char* id : {"unit/", "field/", "ca-app-pub"}) EXPECT_EQ(log.Count(id), 0) << id;
}

TEST_F(Ads, WithNoUnitIdAKindStaysOffWithOneLine) {
    services->adsSettings.units = {};
    if (AdManager::UsesTestIds()) GTEST_SKIP() << "debug builds fall back to the test ids";
    LogCapture log;
    Load();
    Rewarded()->ShowRewarded("x", [] {});
    Rewarded()->ShowRewarded("x", [] {});
    // The start and two requests together leave a single line.
    EXPECT_EQ(log.Count("no rewarded ad unit id is configured"), 1);
    EXPECT_EQ(Sdk().Counters().loadsStarted, 0);
}

TEST_F(Ads, TheManagerOfTheFirstSceneStaysThroughReloads) {
    Load();
    AdManager* first = AdManager::Instance();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        Frames(2);
    }
    // The first load and three reloads. The scene function adds another ads object on each of
    // them, so the single manager below means that the newcomers were removed.
    EXPECT_EQ(loads, 4);
    EXPECT_EQ(AdManager::Instance(), first);
    EXPECT_EQ(engine.FindObjectsOfType<AdManager>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<InterstitialAds>().size(), 1u);
    // The run's ads still work.
    Interstitial()->_timeVar = 500;
    Interstitial()->ShowInterstitial();
    EXPECT_TRUE(Sdk().Overlay().visible);
}

}  // namespace
}  // namespace gulch::test
