/*
 * Loads the town, steps one frame and then looks up the player and the rig, which the engine owns.
 * Tests move time on with Seconds or with a script given to Run.
 */
#pragma once
// The real town, headless, driven through the scenario runner as a player would.
#include "app/game.h"
#include "platform/scene/engine.h"
#include "player/camera_follow.h"
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace gulch::test {

class Town : public ::testing::Test {
protected:
    Town() {
        app::GameConfig c;
        c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-player").string();
        game = std::make_unique<app::Game>(c);
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(game->LoadScene("town", error)) << error;
        engine().Step(1.f / 60);
        player = engine().FindObjectOfType<PlayerController>();
        rig = engine().FindObjectOfType<CameraFollow>();
    }
    Engine& engine() { return game->GetEngine(); }
    app::ScenarioResult Run(const std::string& script) {
        out.str("");
        app::ScenarioRunner r(engine(), game->Hooks(), out);
        return r.RunText(script);
    }
    void Seconds(float s) {
        // Rounds to whole frames, since float products such as 1.9 * 60 can land just under the
        // integer.
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine().Step(1.f / 60);
    }
    std::unique_ptr<app::Game> game;
    PlayerController* player = nullptr;
    CameraFollow* rig = nullptr;
    std::ostringstream out;
};

}  // namespace gulch::test
