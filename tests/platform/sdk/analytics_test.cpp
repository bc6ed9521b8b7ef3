#include "platform/sdk/local_analytics.h"

#include "platform/core/log.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace gulch;
using namespace gulch::sdk;
using nlohmann::json;

TEST(LocalAnalytics, EachEventIsOneJsonLine) {
    testutil::TempFolder tmp;
    LocalAnalytics a(tmp.Path());
    a.Initialise();
    a.ProgressionEvent(ProgressionStatus::Complete, "1");
    // The empty middle part is left out of the stored array, giving World and 3, and the score
    // appears only because one is passed.
    a.ProgressionEvent(ProgressionStatus::Fail, "World", "", "3", 250);
    a.DesignEvent("ItemUnlocked : Saloon");
    a.DesignEvent("Upgrades : Speed", 2.5);
    a.AdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "IronSource", "Reward");

    std::ifstream in(a.EventFilePath());
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(a.Events().size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The file is read while the object is still alive, so every event must have been written
        // out by the time its call returned.
        EXPECT_EQ(lines[i], a.Events()[i]);
        EXPECT_TRUE(lines[i]["time"].is_string());
    }
    EXPECT_EQ(lines[0]["kind"], "progression");
    EXPECT_EQ(lines[0]["status"], "complete");
    EXPECT_EQ(lines[0]["progression"], json::array({"1"}));
    EXPECT_FALSE(lines[0].contains("score"));
    EXPECT_EQ(lines[1]["progression"], json::array({"World", "3"}));
    EXPECT_EQ(lines[1]["score"], 250);
    EXPECT_EQ(lines[2]["event"], "ItemUnlocked : Saloon");
    EXPECT_FALSE(lines[2].contains("value"));
    EXPECT_EQ(lines[3]["value"], 2.5);
    // The time differs from run to run, so it is taken from the line itself; comparing whole
    // objects also rules out extra fields.
    EXPECT_EQ(lines[4], json({{"kind", "ad"}, {"action", "reward_received"}, {"type", "rewarded_video"},
                              {"network", "IronSource"}, {"placement", "Reward"}, {"time", lines[4]["time"]}}));

    // A second session appends to the same file.
    LocalAnalytics b(tmp.Path());
    b.Initialise();
    b.DesignEvent("x");
    std::ifstream again(a.EventFilePath());
    int count = 0;
    for (std::string line; std::getline(again, line);) ++count;
    // Five lines from the first session plus one from the second; a file truncated on opening
    // would hold only one.
    EXPECT_EQ(count, 6);
}

TEST(LocalAnalytics, RemoteConfigIsReadyOnlyWithAReadableFile) {
    testutil::TempFolder tmp;
    LocalAnalytics a(tmp.Path());
    a.Initialise();
    EXPECT_FALSE(a.RemoteConfigReady());
    EXPECT_EQ(a.RemoteString("ITimer", "120"), "120");

    // Mixes value kinds on purpose: numbers held as strings are converted, the plain number 3 can
    // also be read as a string, and an object counts as no value. "9x" begins with a digit but
    // isn't wholly a number, so it gives the default.
    testutil::WriteText(tmp / "remote-config.json",
                       R"({"ITimer": "90", "Count": 3, "Ratio": "0.25", "On": "true", "Bad": "9x", "Obj": {}})");
    a.Initialise();
    ASSERT_TRUE(a.RemoteConfigReady());
    EXPECT_EQ(a.RemoteString("ITimer", "120"), "90");
    EXPECT_EQ(a.RemoteInt("ITimer", 120), 90);
    EXPECT_EQ(a.RemoteString("Count", ""), "3");
    EXPECT_EQ(a.RemoteInt("Count", 0), 3);
    EXPECT_FLOAT_EQ(a.RemoteFloat("Ratio", 0), 0.25f);
    EXPECT_TRUE(a.RemoteBool("On", false));
    EXPECT_EQ(a.RemoteInt("Bad", 7), 7) << "a value that is not an integer gives the default";
    EXPECT_EQ(a.RemoteString("Obj", "d"), "d");
    EXPECT_EQ(a.RemoteInt("Missing", -1), -1);

    testutil::WriteText(tmp / "remote-config.json", "{broken");
    LogCapture log;
    a.Initialise();
    EXPECT_FALSE(a.RemoteConfigReady());
    // Count was 3 under the previous file, so getting the default shows that a failed reload drops
    // the old values rather than keeping them.
    EXPECT_EQ(a.RemoteInt("Count", 0), 0);
    EXPECT_TRUE(log.Contains("remote configuration"));
}

TEST(LocalAnalytics, TrackingAnswerArrivesOnAnotherThread) {
    testutil::TempFolder tmp;
    LocalAnalytics a(tmp.Path());
    a.SetTrackingAnswer(TrackingStatus::Denied);
    std::optional<TrackingStatus> answer;
    std::thread::id from;
    a.RequestTrackingAuthorization([&](TrackingStatus s) {
        answer = s;
        from = std::this_thread::get_id();
    });
    // The callback fills plain variables from another thread without a lock, so they may be read
    // only after this wait.
    a.WaitForCallbacks();
    EXPECT_EQ(answer, TrackingStatus::Denied);
    EXPECT_NE(from, std::this_thread::get_id());
    EXPECT_EQ(a.TrackingRequests(), 1);
}

TEST(LocalAnalytics, GameKeysComeFromTheirFileAndStayOutOfTheLog) {
    testutil::TempFolder tmp;
    {
        LogCapture log;
        LocalAnalytics a(tmp.Path());
        a.Initialise();
        EXPECT_FALSE(a.HasKeys());
        EXPECT_EQ(log.Count("no game keys in"), 1);
    }
    // The temporary stream closes at the end of the statement, so the keys are on disk before
    // Initialise looks for them.
    std::ofstream(tmp / "analytics-keys.json") << R"({"gameKey": "g-123-secretish", "secretKey": "s-456-hidden"})";
    // Capturing starts before the object exists, so the search below covers lines logged while it
    // is built, initialised and used.
    LogCapture log;
    LocalAnalytics a(tmp.Path());
    a.Initialise();
    EXPECT_TRUE(a.HasKeys());
    a.DesignEvent("x");
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("g-123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("s-456"), std::string::npos) << line.text;
    }
    std::ifstream events(a.EventFilePath());
    std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("g-123"), std::string::npos);
}
