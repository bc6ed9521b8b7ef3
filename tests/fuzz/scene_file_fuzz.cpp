// Scene files staged against the running town: a refused file names itself and leaves the
// world exactly as it was; an accepted one, dropped uncommitted, takes everything back.
#include "app/game.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace gulch;

namespace {
app::Game* g_game = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::SetEnabled(false);
    app::GameConfig config;
    config.headless = true;
    config.dataDir = "/tmp/gulch-fuzz-scene-data";
    // Never destroyed: at exit the game's engine would outlive the object registry it
    // unregisters from (static destruction order). Reachable through g_game, so not a leak.
    app::Game& game = *new app::Game(config);
    std::string error;
    if (!game.LoadScene("town", error)) {
        std::fprintf(stderr, "fuzz_scene_file: the town does not load: %s\n", error.c_str());
        std::abort();
    }
    g_game = &game;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine& engine = g_game->GetEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t objects = engine.ObjectCount();
    const std::size_t roots = engine.RootObjects().size();
    const std::size_t assets = engine.Assets().All().size();
    std::string error;
    {
        std::unique_ptr<SceneFile> staged = SceneFile::StageText(engine, "fuzz.json", text, error);
        if (!staged) {
            GULCH_FUZZ_CHECK(!error.empty() && error.rfind("fuzz.json", 0) == 0, "a refusal names the file");
            GULCH_FUZZ_CHECK(engine.ObjectCount() == objects, "a refused file leaves no object behind");
        }
    }
    GULCH_FUZZ_CHECK(engine.ObjectCount() == objects, "a staged file dropped uncommitted leaves nothing behind");
    GULCH_FUZZ_CHECK(engine.RootObjects().size() == roots, "the running scene keeps its roots");
    GULCH_FUZZ_CHECK(engine.Assets().All().size() == assets, "no asset is added before a commit");
    GULCH_FUZZ_CHECK(engine.FindTemplate("__staging__") == nullptr, "no staging holder is left");
    return 0;
}
