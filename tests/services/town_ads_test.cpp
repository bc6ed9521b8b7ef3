// The ads and analytics in the real town: the victory panel's rewarded ad, the interval of
// interstitials, and the play's events in analytics.jsonl.
#include "app/game.h"
#include "platform/device/data_folder.h"
#include "platform/device/json_file.h"
#include "platform/device/reachability.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace gulch::test {
namespace {

// Parses the file one line at a time, each line being a complete JSON value. A line that does not
// parse fails the test with its text and the parser's message, but reading goes on. A file that
// cannot be opened gives an empty vector, which the caller's comparison then reports.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j;
        std::string error;
        EXPECT_TRUE(device::ParseJson(line, j, error)) << line << ": " << error;
        out.push_back(std::move(j));
    }
    return out;
}

TEST(TownAds, ARewardedAdFromTheVictoryPanelPaysAndThePlayIsRecorded) {
    testutil::TempFolder data;
    std::vector<nlohmann::json> lines;
    device::SetReachabilityOverride(true);  // the machine running the tests may have no route out
    {
        // The game lives in this inner scope, so it is destroyed before the reachability override
        // is lifted. The parsed lines are declared outside and outlive it.
        app::GameConfig c;
        c.dataDir = data.Path();
        app::Game game(c);
        std::string error;
        ASSERT_TRUE(game.ConfigureAds(error)) << error;
        ASSERT_TRUE(game.LoadScene("town", error)) << error;
        std::ostringstream out;
        app::ScenarioRunner runner(game.GetEngine(), game.Hooks(), out);
        app::ScenarioResult r = runner.RunFile(GULCH_SOURCE_DIR "/tests/services/scenarios/victory_ad.txt");
        ASSERT_EQ(r.exitCode, 0) << r.message << "\n" << out.str();
        // This must come before the data folder is reset on the next line, because the path is
        // built from the current folder.
        lines = ReadLines(device::DataFolder() + "/analytics.jsonl");
        device::SetDataFolder({});
    }
    device::SetReachabilityOverride(std::nullopt);
    std::vector<std::string> seen;
    for (const nlohmann::json& l : lines) {
        std::string kind = l.value("kind", "");
        // A status of "complete" whose first progression entry is "1" becomes "complete 1". Kinds
        // other than the three handled here are passed over.
        if (kind == "progression") seen.push_back(l["status"].get<std::string>() + " " + l["progression"][0].get<std::string>());
        else if (kind == "design") seen.push_back(l["event"]);
        else if (kind == "ad") seen.push_back(l["action"].get<std::string>() + " " + l["type"].get<std::string>());
    }
    // Vectors compare element by element, so the order of the events is checked as well as their
    // presence.
    std::vector<std::string> expected = {"complete 1", "RewardType : VictoryBonus", "reward_received rewarded_video",
                                         "RewardType : Interstitial", "show interstitial"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace gulch::test
