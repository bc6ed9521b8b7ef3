// The analytics facade: one object for the run, the events as the game spells them, the
// results of a play, the social service's pause, the tracking answer and the remote interval.
#include "persistence/player_prefs.h"
#include "platform/device/json_file.h"
#include "tests/flow/flow_fixture.h"
#include "tests/services/ads_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace gulch::test {
namespace {

class Facade : public AdsScene {};

TEST_F(Facade, TheFirstUseInABareSceneMakesOnePersistentObject) {
    // This scene creates nothing, so the object below can only come from Instance.
    engine.RegisterScene("bare", [](Engine&, std::string&) { return true; });
    ASSERT_TRUE(engine.LoadSceneNow("bare"));
    ZubrelAnalytics* a = ZubrelAnalytics::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSceneObject().GetName(), "ZubrelAnalytics");
    EXPECT_EQ(ZubrelAnalytics::Instance(), a);
    ASSERT_TRUE(engine.LoadSceneNow("bare"));
    EXPECT_EQ(ZubrelAnalytics::Instance(), a) << "kept across the load";
    EXPECT_EQ(engine.FindObjectsOfType<ZubrelAnalytics>().size(), 1u);
}

TEST_F(Facade, StaysOneObjectOverThreeReloadsOfASceneThatBringsOne) {
    Load();
    ZubrelAnalytics* first = ZubrelAnalytics::Instance();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        Frames(2);
        // The scene brings its own analytics object on every load, and the one from the first load
        // wins.
        EXPECT_EQ(ZubrelAnalytics::Instance(), first);
    }
    EXPECT_EQ(engine.FindObjectsOfType<ZubrelAnalytics>().size(), 1u);
    EXPECT_EQ(services->social.Activations(), 1) << "the social service starts once";
}

TEST_F(Facade, EventsAreSpelledAsTheServiceExpects) {
    Load();
    ZubrelAnalytics* a = ZubrelAnalytics::Instance();
    // Drops what Load recorded, so the indexes below start with the first call made here.
    services->analytics.ClearEvents();
    a->LogLevelStartedEvent(4);
    a->LogLevelCompleteEvent(5);
    a->LogLevelFailedEvent(6);
    a->LogUnlockItemEvent("Saloon");
    a->LogUpgradeEvent("Speed");
    a->LogInterstitialEvent();
    a->LogRewardEvent("x");
    const auto& e = services->analytics.Events();
    // Seven calls give nine events: the interstitial call and the reward call each record a design
    // event followed by an ad event.
    ASSERT_EQ(e.size(), 9u);
    const char* progressions[][2] = {{"start", "4"}, {"complete", "5"}, {"fail", "6"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e[i]["status"], progressions[i][0]);
        EXPECT_EQ(e[i]["progression"], nlohmann::json::array({progressions[i][1]}));
    }
    EXPECT_EQ(e[3]["event"], "ItemUnlocked : Saloon");
    EXPECT_EQ(e[4]["event"], "Upgrades : Speed");
    EXPECT_EQ(e[5]["event"], "RewardType : Interstitial");
    EXPECT_EQ(e[6]["action"], "show");
    EXPECT_EQ(e[7]["event"], "RewardType : x");
    EXPECT_EQ(e[8]["action"], "reward_received");
    // The same lines are in the play's file.
    std::ifstream file(services->analytics.EventFilePath());
    int lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    // A lower bound, because the file may also hold events written before the list was cleared.
    EXPECT_GE(lines, 9);
}

TEST_F(Facade, TheSocialScreensPauseTheGameAndGiveBackItsTimeScale) {
    Load();
    // Half speed and not 1, so that giving the old scale back can be told from resetting it to
    // normal.
    engine.GetTime().timeScale = 0.5f;
    services->social.SetGameHidden(true);
    services->social.WaitForCallbacks();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 0.5f) << "nothing changes on the service's thread";
    engine.Step(1.f / 60);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 0.f);
    services->social.SetGameHidden(true);  // a repeated notice keeps the scale to give back
    services->social.WaitForCallbacks();
    // If this second notice stored the current scale, it would store 0 and the game would stay
    // stopped after the screens close.
    engine.Step(1.f / 60);
    services->social.SetGameHidden(false);
    services->social.WaitForCallbacks();
    engine.Step(1.f / 60);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 0.5f);
}

TEST_F(Facade, TheTrackingAnswerStartsAnalyticsOnTheMainThread) {
    engine.RegisterScene("ios", [](Engine& e, std::string&) {
        // Set while the scene is being built, before the first step can start the analytics.
        e.CreateObject("ZubrelAnalytics")->AddComponent<ZubrelAnalytics>()->requestTracking = true;
        return true;
    });
    // A refusal is still an answer: analytics starts after it too.
    services->analytics.SetTrackingAnswer(sdk::TrackingStatus::Denied);
    ASSERT_TRUE(engine.LoadSceneNow("ios"));
    engine.Step(1.f / 60);
    services->analytics.WaitForCallbacks();
    EXPECT_EQ(services->analytics.TrackingRequests(), 1);
    // The answer has been delivered, but nothing starts until the next engine step picks it up.
    EXPECT_FALSE(services->analytics.IsInitialised());
    engine.Step(1.f / 60);
    EXPECT_TRUE(services->analytics.IsInitialised());
}

TEST_F(Facade, TheRemoteIntervalIsReadAfterItsDelay) {
    // Written before the scene loads, so it is there when the configuration is read. The value is
    // text, as the parser expects.
    ASSERT_TRUE(device::WriteJsonFile(File("remote-config.json"), {{"ITimer", "90"}}));
    Load();  // 0.6 s
    Interstitial()->_timeVar = 30;
    // About 4.6 s after the load nothing has changed; half a second later the value is in use. The
    // delay ends between the two.
    Seconds(4);
    EXPECT_FLOAT_EQ(Interstitial()->timeVarLimit, 120.f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Interstitial()->timeVarLimit, 90.f);
    // It was set to 30 and has run for over 4 s since, so a value under 1 means a restart.
    EXPECT_LT(Interstitial()->_timeVar, 1.f) << "the interval restarts";
}

TEST_F(Facade, WithoutARemoteConfigurationTheIntervalStays) {
    LogCapture log;
    Load();
    Seconds(5.5);
    EXPECT_EQ(log.Count("Remote Config not ready ----> "), 1);
    EXPECT_FLOAT_EQ(Interstitial()->timeVarLimit, 120.f);
}

TEST(RemoteInterval, TextsBecomeWholeSecondsWithinTheirBounds) {
    // Whole numbers are held between 0 and 3600, with spaces around them ignored. Text that is not
    // a plain whole number gives 120, which covers 12.5 and 1e99. A number too long for an integer
    // type counts as too large and gives 3600, not 120.
    struct Case {
        const char* text;
        int seconds;
    } cases[] = {{"90", 90},     {" 45 ", 45}, {"0", 0},    {"-5", 0},  {"99999", 3600},
                 {"1e99", 120},  {"12.5", 120}, {"abc", 120}, {"", 120}, {"99999999999999999999", 3600}};
    for (const Case& c : cases) EXPECT_EQ(ZubrelAnalytics::ParseITimer(c.text), c.seconds) << '"' << c.text << '"';
}

// The results of a play, through the game controller.
class PlayResults : public FlowScene {
protected:
    std::vector<nlohmann::json> Progressions() {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& e : analytics->Events())
            if (e["kind"] == "progression") out.push_back(e);
        return out;
    }
};

TEST_F(PlayResults, AWinSendsTheCountBeforeItGrowsAndALossTheCountAsItIs) {
    // Stored before Load, so the play starts with a count of 2.
    PlayerPrefs::SetInt("GamePlayCount", 2);
    Load();
    controller->Result(true);
    auto complete = Progressions();
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0]["status"], "complete");
    // The win reports 2 and then raises the count to 3, so the order of these two steps decides
    // what is sent.
    EXPECT_EQ(complete[0]["progression"], nlohmann::json::array({"2"}));
    EXPECT_EQ(GameController::GamePlayCount, 3);

    Load();
    controller->Result(false);
    Seconds(0.9);
    // The one event is still that of the win; the loss adds its own between 0.9 s and 1.1 s.
    EXPECT_EQ(Progressions().size(), 1u) << "a loss reports after a second";
    Seconds(0.2);
    auto all = Progressions();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]["status"], "fail");
    EXPECT_EQ(all[1]["progression"], nlohmann::json::array({"3"}));
    // A loss leaves the count alone, so the next try reports the same number.
    EXPECT_EQ(GameController::GamePlayCount, 3);
}

TEST_F(PlayResults, AnUnlockReachesAnalyticsThroughTheFacade) {
    Load();
    controller->LogUnlockItemEvent("Saloon");
    // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(analytics->Events().empty());
    EXPECT_EQ(analytics->Events().back()["event"], "ItemUnlocked : Saloon");
}

}  // namespace
}  // namespace gulch::test
