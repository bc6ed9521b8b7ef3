#include "platform/sdk/local_ads.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace gulch;
using namespace gulch::sdk;

namespace {

// What the game's handlers would see: which events, in which order, on which thread.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> events;
    // Starts true and drops to false for good at the first event noted on the constructing thread,
    // so it means something only once an event has arrived.
    std::atomic<bool> offMainThread{true};
    std::thread::id main = std::this_thread::get_id();

    void Note(std::string e) {
        if (std::this_thread::get_id() == main) offMainThread = false;
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    // Empties the list as it returns it, so the next check sees only events that came later.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

struct AdsTest : ::testing::Test {
    // Declared before the ads object and therefore destroyed after it, so the recorder outlives
    // the handlers that refer to it.
    Recorder rec;
    LocalAds ads;
    void SetUp() override {
        ads.SetOnClosed(AdFormat::Interstitial, [this] { rec.Note("interstitial closed"); });
        ads.SetOnClosed(AdFormat::Rewarded, [this] { rec.Note("rewarded closed"); });
        ads.SetOnEarnedReward([this](const AdReward& r) { rec.Note("reward " + r.type); });
    }
    // Waits for the adapter report before returning; tests that don't care about it call Take to
    // discard it.
    void Initialise() {
        ads.Initialise([this](const AdapterStatusMap& m) {
            for (auto& [name, state] : m) rec.Note(name + (state == AdapterState::Ready ? " ready" : " not ready"));
        });
        ads.WaitForCallbacks();
    }
    // Relies on the default load time being no more than one second. It doesn't wait for
    // callbacks, as the loaded state changes within Update.
    void LoadNow(AdFormat f) {
        ads.Load(f, "unit");
        ads.Update(1.f);
    }
};

}  // namespace

TEST_F(AdsTest, InitialiseReportsAdaptersFromAnotherThread) {
    LocalAdsConfig config;
    config.adapters = {{"A", AdapterState::Ready}, {"B", AdapterState::NotReady}};
    ads.SetConfig(config);
    Initialise();
    EXPECT_TRUE(ads.IsInitialised());
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A ready", "B not ready"}));
    EXPECT_TRUE(rec.offMainThread);
}

TEST_F(AdsTest, LoadsCompleteAfterTheirDelayOrFailAsConfigured) {
    {
        LogCapture log;
        bool outcome = true;
        ads.Load(AdFormat::Interstitial, "unit", [&](bool ok, const std::string&) { outcome = ok; });
        // The callback writes to a local variable from another thread, so the wait must come
        // before the variable is read or leaves scope.
        ads.WaitForCallbacks();
        EXPECT_FALSE(outcome) << "loads before Initialise fail";
        EXPECT_TRUE(log.Contains("not initialised"));
    }
    LocalAdsConfig config;
    config.loadSeconds = 2.f;
    config.failLoad[static_cast<int>(AdFormat::Rewarded)] = true;
    ads.SetConfig(config);
    Initialise();
    rec.Take();
    std::vector<std::pair<AdFormat, bool>> outcomes;
    std::mutex m;
    // The format is captured by value because the callbacks run after the loop variable has gone;
    // the list and its mutex are captured by reference and outlive the wait below.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
        ads.Load(f, "unit", [&, f](bool ok, const std::string&) {
            rec.Note("load");
            std::lock_guard lock(m);
            outcomes.emplace_back(f, ok);
        });
    ads.Update(1.9f);
    EXPECT_FALSE(ads.IsLoaded(AdFormat::Interstitial));
    LogCapture log;
    // Brings the total to 1.9 + 0.1 = 2 seconds, the configured delay, so both loads finish here.
    ads.Update(0.1f);
    ads.WaitForCallbacks();
    EXPECT_TRUE(ads.IsLoaded(AdFormat::Interstitial));
    EXPECT_FALSE(ads.IsLoaded(AdFormat::Rewarded));
    EXPECT_EQ(outcomes, (std::vector<std::pair<AdFormat, bool>>{{AdFormat::Interstitial, true}, {AdFormat::Rewarded, false}}));
    EXPECT_TRUE(rec.offMainThread);
    // Counts the load refused before Initialise as well as the rewarded one set to fail; the later
    // SetConfig and Initialise don't reset the counter.
    EXPECT_EQ(ads.Counters().loadsFailed, 2);
}

TEST_F(AdsTest, InterstitialOverlayCountsDownAndIsConsumed) {
    Initialise();
    rec.Take();
    {
        LogCapture log;
        EXPECT_FALSE(ads.Show(AdFormat::Interstitial));
        EXPECT_TRUE(log.Contains("no ad is loaded"));
    }
    LoadNow(AdFormat::Interstitial);
    ASSERT_TRUE(ads.Show(AdFormat::Interstitial));
    EXPECT_FALSE(ads.IsLoaded(AdFormat::Interstitial)) << "a shown ad is used up";
    AdOverlay o = ads.Overlay();
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.format, AdFormat::Interstitial);
    EXPECT_EQ(o.secondsLeft, 5.f);
    EXPECT_NE(o.title.find("interstitial"), std::string::npos);
    ads.Update(4.f);
    ads.WaitForCallbacks();
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_FLOAT_EQ(ads.Overlay().secondsLeft, 1.f);
    // The overlay starts at 5 seconds and has 1 left after the first update, so this one brings it
    // to zero and closes it without a call to Close.
    ads.Update(1.f);
    ads.WaitForCallbacks();
    EXPECT_FALSE(ads.Overlay().visible);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"interstitial closed"});
    EXPECT_TRUE(rec.offMainThread);
}

TEST_F(AdsTest, RewardedPaysOnlyWhenWatchedToTheEnd) {
    Initialise();
    rec.Take();
    LoadNow(AdFormat::Rewarded);
    // Loaded in advance, so that the refusal below can only come from the ad already on screen and
    // not from a missing load.
    LoadNow(AdFormat::Interstitial);
    ASSERT_TRUE(ads.Show(AdFormat::Rewarded));
    {
        LogCapture log;
        EXPECT_FALSE(ads.Show(AdFormat::Interstitial)) << "one full-screen ad at a time";
        EXPECT_TRUE(log.Contains("another ad is on screen"));
    }
    // Only 2 of the 5 seconds pass before closing, so the closed event comes without a reward.
    ads.Update(2.f);
    ads.Close();
    ads.WaitForCallbacks();
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"rewarded closed"});

    LoadNow(AdFormat::Rewarded);
    ads.Show(AdFormat::Rewarded);
    ads.Update(5.f);
    ads.WaitForCallbacks();
    // The reward is reported before the close. The first word is the recorder's prefix, the second
    // the reward's type.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"reward reward", "rewarded closed"}));
    AdCounters c = ads.Counters();
    // The refused interstitial isn't counted as shown, so both shows and both closes belong to the
    // rewarded ads.
    EXPECT_EQ(c.shows, 2);
    EXPECT_EQ(c.rewards, 1);
    EXPECT_EQ(c.closes, 2);
}

TEST_F(AdsTest, BannerShowHideDestroy) {
    Initialise();
    {
        LogCapture log;
        EXPECT_FALSE(ads.Show(AdFormat::Banner));
    }
    ads.Load(AdFormat::Banner, "banner-unit");
    EXPECT_FALSE(ads.BannerVisible());
    ads.Update(1.f);
    EXPECT_TRUE(ads.BannerVisible()) << "a loaded banner shows by itself";
    ads.HideBanner();
    EXPECT_FALSE(ads.BannerVisible());
    // Hiding keeps the banner loaded, so it can be shown again without a new load; after
    // DestroyBanner the same call fails.
    EXPECT_TRUE(ads.Show(AdFormat::Banner));
    EXPECT_TRUE(ads.BannerVisible());
    EXPECT_FALSE(ads.Overlay().visible) << "banners are not full-screen";
    ads.DestroyBanner();
    EXPECT_FALSE(ads.BannerVisible());
    LogCapture log;
    EXPECT_FALSE(ads.Show(AdFormat::Banner));
}
