// A fixed step, a seed and a script reproduce a run exactly.
#include "app/game.h"
#include "platform/sdk/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace gulch::app {
namespace {

// Plays a fixed script on a fresh Game and returns what the runner printed, including the three
// values read at the end. Failures are recorded with EXPECT, because ASSERT cannot be used in a
// function that returns a value.
std::string Transcript(std::uint64_t seed) {
    GameConfig c;
    c.seed = seed;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-determinism").string();
    Game game(c);
    std::string error;
    EXPECT_TRUE(game.LoadScene("town", error)) << error;
    std::ostringstream out;
    ScenarioRunner runner(game.GetEngine(), game.Hooks(), out);
    // The last step follows the release, so the values also cover what happens after the stick is
    // let go.
    auto r = runner.RunText(
        "stick 0.3 1\nstep 1.3\nstick -1 0.2\nstep 0.7\nrelease\nstep 0.4\nget Player.position\n"
        "get Player#PlayerController._currentSpeed\nget CameraRig.position\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    return out.str();
}

TEST(Determinism, SameSeedAndScriptGiveTheSameRun) {
    std::string a = Transcript(42), b = Transcript(42);
    EXPECT_EQ(a, b);
    // Two empty transcripts would also be equal, so this proves that something was read.
    EXPECT_NE(a.find("Player.position"), std::string::npos);
}

TEST(Game, InstallsTheServiceStandInsForGameCode) {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-determinism").string();
    Game game(c);
    sdk::ServiceSet* services = sdk::Services();
    ASSERT_NE(services, nullptr);
    // Compares addresses: the services must post to this engine's own queue, not to another one.
    EXPECT_EQ(&services->mainThread, &game.GetEngine().MainThread());
}

}  // namespace
}  // namespace gulch::app
