/*
 * Checks the service set that Install attaches to an engine, letting the engine's own frames drive
 * the services. One test takes an ad through load and show while game time stands still; the other
 * follows work posted from a service callback until the next Step runs it.
 */
#include "platform/sdk/services.h"

#include <gtest/gtest.h>

#include <thread>

using namespace gulch;

TEST(InstalledServices, ReachableThroughTheCurrentEngineAndTickedUnscaled) {
    {
        Engine bare;
        EXPECT_EQ(sdk::Services(), nullptr) << "no services unless installed";
    }
    Engine engine;
    sdk::ServiceSet& installed = sdk::Install(engine);
    EXPECT_EQ(&sdk::Install(engine), &installed) << "installing twice keeps the first set";
    ASSERT_EQ(sdk::Services(), &installed);

    // An ad loads and its overlay closes by itself while the game is paused by time scale.
    sdk::LocalAdsConfig config;
    config.loadSeconds = 0.5f;
    config.showSeconds = 1.f;
    installed.ads.SetConfig(config);
    installed.ads.Initialise({});
    installed.ads.Load(sdk::AdFormat::Interstitial, "unit");
    // At scale 0 the ad advances only on an unscaled clock: 40 steps of 1/60 s are about 0.67 s,
    // past the 0.5 s load, and 70 are about 1.17 s, past the 1 s show.
    engine.GetTime().timeScale = 0;
    for (int i = 0; i < 40; ++i) engine.Step(1.f / 60);
    ASSERT_TRUE(installed.ads.Show(sdk::AdFormat::Interstitial));
    for (int i = 0; i < 70; ++i) engine.Step(1.f / 60);
    EXPECT_FALSE(installed.ads.Overlay().visible);
}

TEST(InstalledServices, AServiceCallbackHandsItsWorkToTheNextFrame) {
    Engine engine;
    sdk::ServiceSet& s = sdk::Install(engine);
    std::uint64_t ranInFrame = 0;
    bool onMainThread = false;
    const auto mainId = std::this_thread::get_id();
    s.social.Initialise(
        [&] {
            // Post only queues the work, so ranInFrame is still 0 after WaitForCallbacks and
            // becomes 1 in the first Step.
            s.mainThread.Post([&] {
                ranInFrame = engine.GetTime().frameCount;
                onMainThread = std::this_thread::get_id() == mainId;
            });
        },
        {});
    s.social.WaitForCallbacks();
    EXPECT_EQ(ranInFrame, 0u) << "nothing runs before a frame";
    engine.Step(1.f / 60);
    EXPECT_EQ(ranInFrame, 1u);
    EXPECT_TRUE(onMainThread);
}
