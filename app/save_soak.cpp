// gulch-save-soak: the headless town saving in a loop, for the kill-9 reliability check
// (scripts/kill9.py). Every round writes the same number N into every store of the save
// folder (the play time, the level record, a typed preference key, the preference store and
// the whole-game file) through the game's own save paths, then prints "done N". A process
// killed at any moment must leave each record parseable and equal to its old or its new value.
//
//   gulch-save-soak --data-dir DIR --from N [--rounds R]
#include "app/game.h"
#include "flow/game_controller.h"
#include "flow/level_controller.h"
#include "frame/constants.h"
#include "persistence/data_persistence_manager.h"
#include "persistence/player_prefs.h"
#include "persistence/zubrel_player_prefs.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "ui/graph_manager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace gulch;

int main(int argc, char** argv) {
    std::string dataDir;
    long long from = 1, rounds = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--data-dir") dataDir = argv[i + 1];
        else if (a == "--from") from = std::atoll(argv[i + 1]);
        else if (a == "--rounds") rounds = std::atoll(argv[i + 1]);
    }
    if (dataDir.empty()) {
        std::fprintf(stderr, "usage: gulch-save-soak --data-dir DIR --from N [--rounds R]\n");
        return 2;
    }
    log::SetEnabled(false);
    app::GameConfig config;
    config.dataDir = dataDir;
    app::Game game(config);
    std::string error;
    if (!game.LoadScene("town", error)) {
        std::fprintf(stderr, "gulch-save-soak: %s\n", error.c_str());
        return 1;
    }
    Engine& engine = game.GetEngine();
    engine.Step(1.f / 60);
    auto* levels = engine.FindObjectOfType<LevelController>();
    auto* data = engine.FindObjectOfType<DataPersistenceManager>();
    for (long long n = from; rounds < 0 || n < from + rounds; ++n) {
        GraphManager::_gameTimer = static_cast<double>(n);
        if (levels) {
            // The level record carries n in its bits.
            levels->isEventShow.assign(24, false);
            for (int b = 0; b < 24; ++b) levels->isEventShow[static_cast<std::size_t>(b)] = (n >> b) & 1;
        }
        ZubrelPlayerPrefs::SetInt("SoakCount", static_cast<std::int32_t>(n));
        PlayerPrefs::SetInt(PlayerPrefsKey::GamePlayCount, static_cast<std::int32_t>(n));
        engine.SendApplicationPause(true);  // the save channel and the play time
        if (data) data->SaveGame();
        std::printf("done %lld\n", n);
        std::fflush(stdout);
        engine.Step(1.f / 60);
    }
    return 0;
}
