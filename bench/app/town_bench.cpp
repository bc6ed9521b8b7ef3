// The whole town headless: frames per second and the scene load time.
#include "app/game.h"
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

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
