// The running game writes its preferences when a phone could kill it: pause,
// quit and scene loads.
#include "app/game.h"
#include "platform/device/data_folder.h"
#include "platform/device/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace gulch::app {
namespace {

// Each pass starts a game on an empty folder, changes a preference, checks that the file does not
// hold it yet, then fires one trigger and checks that it does.
TEST(PreferencesFlush, PauseQuitAndSceneLoadWriteTheStore) {
    struct Case {
        const char* what;
        std::function<void(Game&)> trigger;
    };
    const Case cases[] = {
        {"application pause", [](Game& g) { g.GetEngine().SendApplicationPause(true); }},
        {"application quit", [](Game& g) { g.GetEngine().SendApplicationQuit(); }},
        {"scene load", [](Game& g) {
             std::string e;
             EXPECT_TRUE(g.LoadScene("town", e)) << e;
         }},
    };
    // One folder per process: other checkouts on this machine run this test at the same time.
    const auto base =
        std::filesystem::temp_directory_path() / ("gulch-test-prefs-flush-" + std::to_string(::getpid()));
    // Takes the values 1, 2 and 3 in turn, so a number left by an earlier case cannot pass for the
    // new one.
    int value = 0;
    for (const Case& c : cases) {
        // Both folders are cleared first, since a run that stopped early may have left them
        // behind.
        std::filesystem::remove_all(base);
        std::filesystem::remove_all(base.string() + "-prefs");
        GameConfig config;
        config.dataDir = base.string();
        Game game(config);
        std::string error;
        ASSERT_TRUE(game.LoadScene("town", error)) << error;
        game.GetEngine().Step(1.f / 60);
        device::Prefs().SetInt("LevelIndex", ++value);
        const std::string file = device::Prefs().FilePath();
        // A second Preferences object on the same path shows what is on disk, not what the running
        // game's store holds in memory.
        EXPECT_NE(device::Preferences(file).GetInt("LevelIndex"), value) << c.what << ": written too early";
        c.trigger(game);
        EXPECT_EQ(device::Preferences(file).GetInt("LevelIndex"), value) << c.what;
        EXPECT_FALSE(std::filesystem::exists(base / "prefs.json")) << c.what << ": preferences in the save folder";
    }
    // Each game lives for one pass of the loop, so none is using the folders by now.
    device::SetDataFolder({});
    std::filesystem::remove_all(base);
    std::filesystem::remove_all(base.string() + "-prefs");
}

}  // namespace
}  // namespace gulch::app
