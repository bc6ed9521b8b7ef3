// One play after another on the same device: what a run saves, the next run finds.
#include "app/game.h"
#include "flow/level_controller.h"
#include "persistence/record_store.h"
#include "platform/audio/audio_components.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "platform/scene/engine.h"
#include "tests/platform/device/temp_folder.h"
#include "ui/game_settings.h"
#include "ui/graph_manager.h"
#include "ui/settings_manager.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

// The caller owns the returned game, and dropping it ends that run. A failed load marks the test
// as failed but does not stop it.
std::unique_ptr<app::Game> Start(const std::string& dataDir) {
    app::GameConfig c;
    c.dataDir = dataDir;
    auto game = std::make_unique<app::Game>(c);
    std::string error;
    EXPECT_TRUE(game->LoadScene("town", error)) << error;
    return game;
}

// The preference store's folder beside a data folder, removed with it.
struct PrefsBeside {
    std::string path;
    ~PrefsBeside() {
        // With an error code, remove_all does not throw a filesystem error from this destructor if
        // the folder cannot be removed.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Time passes in fixed steps of 1/60 s: 3 s is 180 steps, 0.5 s is 30.
void Seconds(app::Game& g, double s) {
    for (int i = 0, n = static_cast<int>(s * 60); i < n; ++i) g.GetEngine().Step(1.f / 60);
}

TEST(FlowRuns, QuittingMidPlayKeepsThePlayTimeTheSwitchesAndTheLevelRecord) {
    testutil::TempFolder data;
    PrefsBeside prefs{data.Path() + "-prefs"};
    {
        // The block destroys the first game before the second one opens the same folder.
        auto game = Start(data.Path());
        Seconds(*game, 3);
        game->GetEngine().FindObjectOfType<SettingsManager>()->ToggleSound();
        game->GetEngine().SendApplicationQuit();  // the window closes
    }
    EXPECT_TRUE(device::FileExists(data / "GameTimer.json"));
    EXPECT_TRUE(device::FileExists(data / "LevelController.json"));
    {
        auto game = Start(data.Path());
        Seconds(*game, 0.5);
        // 3 s saved by the first run plus 0.5 s here make 3.5, less 0.1 s of slack; without the
        // saved time it would be near 0.5.
        EXPECT_GT(GraphManager::_gameTimer, 3.4);
        EXPECT_TRUE(game->GetEngine().FindObjectOfType<SettingsManager>()->IsMuted());
        EXPECT_TRUE(game->OpenSettings());
        EXPECT_TRUE(game->GetEngine().Find("SettingsPanel") != nullptr);
    }
    // The second run ends muted, and the pause and the data folder outlive the game, so both are
    // put back for later tests.
    AudioListener::SetPause(false);
    device::SetDataFolder({});
}

TEST(FlowRuns, ADamagedRecordIsMovedAsideAndTheGameStarts) {
    testutil::TempFolder data;
    PrefsBeside prefs{data.Path() + "-prefs"};
    testutil::WriteText(data / "GameTimer.json", "{ not json");
    testutil::WriteText(data / "LevelController.json", "[true, ");
    auto game = Start(data.Path());
    Seconds(*game, 0.5);
    // The unreadable record adds nothing, so the timer holds just this run's 30 steps.
    EXPECT_NEAR(GraphManager::_gameTimer, 0.5, 0.05);
    EXPECT_TRUE(device::FileExists(data / "GameTimer.json.corrupt-1"));
    EXPECT_NE(game->GetEngine().Find("Game/Levels"), nullptr);
    // The game goes first, while its data folder is still set.
    game.reset();
    device::SetDataFolder({});
}

}  // namespace
}  // namespace gulch::test
