// The whole town headless: frames per second, the scene load time, and reading its text.
#include "app/game.h"
#include "platform/core/json_text.h"
#include "platform/device/files.h"
#include "platform/input/input_system.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace gulch::app {
namespace {

GameConfig Config() {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench").string();
    return c;
}

void BM_TownHeadlessFrame(benchmark::State& state) {
    Game game(Config());
    std::string error;
    if (!game.LoadScene("town", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine& e = game.GetEngine();
    Input::Joystick().SetScripted(0.3f, 1.f);  // the cowboy walks: physics and camera busy
    for (int i = 0; i < 30; ++i) e.Step(1.f / 60);
    for (auto _ : state) e.Step(1.f / 60);
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Input::Joystick().Release();
}
BENCHMARK(BM_TownHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_TownSceneLoad(benchmark::State& state) {
    Game game(Config());
    std::string error;
    for (auto _ : state) {
        if (!game.LoadScene("town", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_TownSceneLoad)->Unit(benchmark::kMillisecond);

// The town's scene text into a value: the game's reader (the direct one, as the text is
// well-formed) beside the JSON library's own parser, which the game used before.
void BM_TownSceneText(benchmark::State& state) {
    std::string text;
    if (!device::ReadFile(Game::DefaultContentDir() + "/scenes/town.json", text)) {
        state.SkipWithError("content/scenes/town.json cannot be read");
        return;
    }
    const bool library = state.range(0) == 1;
    for (auto _ : state) {
        nlohmann::json value;
        json::Failure failure;
        if (library) value = nlohmann::json::parse(text, nullptr, false, /*ignore_comments=*/true);
        else if (!json::Parse(text, {}, value, failure)) state.SkipWithError(failure.what.c_str());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(library ? "library parser" : "game reader");
}
BENCHMARK(BM_TownSceneText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
