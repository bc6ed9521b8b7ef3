// The scenario runner's line reader against a small live scene: every line either holds or is
// refused with "line N: ...", every result line is valid JSON, and nothing crashes.
#include "app/scenario_runner.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <sstream>
#include <string>

using namespace gulch;

namespace {
Engine* g_engine = nullptr;

const char* kScene = R"({"objects": [
  {"name": "Town", "children": [{"name": "Well", "position": [0, 0, 10]},
                                {"name": "Fire", "components": [{"type": "ParticleSystem", "rate": 5}]}]},
  {"name": "Player", "layer": 2, "children": [{"name": "Hat"}]}
]})";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::SetEnabled(false);
    // Never destroyed: at exit the engine would outlive the object registry it unregisters
    // from (static destruction order). Reachable through g_engine, so not a leak.
    Engine& engine = *new Engine();
    engine.RegisterScene("fuzz", [](Engine& e, std::string& error) {
        auto staged = SceneFile::StageText(e, "fuzz_scene.json", kScene, error);
        if (!staged) return false;
        staged->Commit();
        return true;
    });
    g_engine = &engine;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return -1;  // lines, not files
    // A fresh scene for every input, so a crash replays from its input alone.
    std::string error;
    if (!g_engine->LoadSceneNow("fuzz", &error)) {
        std::fprintf(stderr, "fuzz_scenario_line: %s\n", error.c_str());
        std::abort();
    }
    app::ScenarioHooks hooks;
    hooks.player = [] { return g_engine->Find("Player"); };
    hooks.stick = [](float x, float y) { GULCH_FUZZ_CHECK(x >= -1 && x <= 1 && y >= -1 && y <= 1, "stick in range"); };
    hooks.release = [] {};
    std::ostringstream out;
    app::ScenarioRunner runner(*g_engine, hooks, out);
    runner.maxRunFrames = 30;  // keeps each input fast; the cap itself is under test too
    runner.gotoTimeout = 0.2f;
    app::ScenarioResult r = runner.RunText(std::string(reinterpret_cast<const char*>(data), size));
    if (r.exitCode != 0)
        GULCH_FUZZ_CHECK(r.message.rfind("line " + std::to_string(r.failedLine) + ": ", 0) == 0,
                         "a refusal names its line");
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);)
        GULCH_FUZZ_CHECK(!nlohmann::json::parse(l, nullptr, false).is_discarded(), "result lines are JSON");
    log::SetEnabled(false);  // a "log on" line must not flood the run
    return 0;
}
