// The finished town at its busiest (busiest_town.h). Figures:
//   - a headless frame: median and p95 simulation time, heap allocations per frame;
//   - start to first frame, headless and in a window: the game made, the town loaded from
//     the every-pad-paid save, its first frame stepped (and, in the window, shown);
//   - the full save the game makes on pause and quit (every record offered; those unchanged
//     since the last save are not written again), a second of play between saves;
//   - the window frame at 540 x 960 and 1080 x 1920 (median, p95, worst) with its draw calls.
// The window figures need a display (xvfb-run -a); without one they are skipped.
#include "busiest_town.h"
#include "malloc_count.h"
#include "platform/device/files.h"
#include "platform/render/renderer.h"
#include "platform/render/scene/render_system.h"
#include "platform/render/window/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace gulch::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 1800;        // 30 s of game time
constexpr int kWindowFrames = 300;

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void ReportCensus(benchmark::State& state, const BusiestCensus& c) {
    state.counters["pads_paid"] = c.padsPaid;
    state.counters["pads"] = c.pads;
    state.counters["customers"] = c.customers;
    state.counters["workers"] = c.workers;
    state.counters["helpers"] = c.helpers;
    state.counters["allies"] = c.allies;
    state.counters["items"] = c.itemsLying + c.itemsFlying;
    state.counters["train_loading"] = c.trainLoading ? 1 : 0;
}

// The busy town's save written for one benchmark; false (the benchmark skipped, and told
// why) when it could not be.
bool PrepareTown(BusiestTown& town, benchmark::State& state) {
    std::string error;
    if (town.PrepareSave(error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// The game with the busy town built from that save, or null with the benchmark skipped.
std::unique_ptr<app::Game> BuildTown(BusiestTown& town, const app::GameConfig& config, benchmark::State& state) {
    if (!PrepareTown(town, state)) return nullptr;
    auto game = std::make_unique<app::Game>(config);
    std::string error;
    if (town.Build(*game, error)) return game;
    state.SkipWithError(error.c_str());
    return nullptr;
}

void BM_BusiestFrame(benchmark::State& state) {
    BusiestTown town;
    auto built = BuildTown(town, town.Config(), state);
    if (!built) return;
    app::Game& game = *built;
    Engine& e = game.GetEngine();
    std::vector<double> us;
    us.reserve(kFrames);
    long allocs = 0;
    for (auto _ : state) {
        const long a0 = MallocCalls();
        const auto t0 = Clock::now();
        e.Step(1.f / 60);
        const auto t1 = Clock::now();
        allocs += MallocCalls() - a0;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = Percentile(us, 0.5);
    state.counters["p95_us"] = Percentile(us, 0.95);
    state.counters["allocs_per_frame"] = double(allocs) / double(us.size());
    ReportCensus(state, town.Census(game));
}
BENCHMARK(BM_BusiestFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// As the executable starts headless: the game with every system, the town from the save,
// its first frame stepped.
void BM_BusiestStartToFirstFrame(benchmark::State& state) {
    BusiestTown town;
    if (!PrepareTown(town, state)) return;
    std::string error;
    for (auto _ : state) {
        auto game = std::make_unique<app::Game>(town.Config());
        if (!game->LoadScene("town", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game->GetEngine().Step(1.f / 60);
        // Closing the game is not part of its start.
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BusiestStartToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save the game makes when it is paused or quit: every saving object writes its record
// (each an atomic, flushed replace) and the preferences are flushed.
void BM_BusiestFullSave(benchmark::State& state) {
    BusiestTown town;
    auto built = BuildTown(town, town.Config(), state);
    if (!built) return;
    app::Game& game = *built;
    Engine& e = game.GetEngine();
    long written = 0;
    for (auto _ : state) {
        // A second of play between saves, so the records that really change are written again.
        state.PauseTiming();
        for (int i = 0; i < 60; ++i) e.Step(1.f / 60);
        const long w0 = device::AtomicWriteCount();
        state.ResumeTiming();
        e.SendApplicationPause(true);
        state.PauseTiming();
        written += device::AtomicWriteCount() - w0;
        e.SendApplicationPause(false);
        state.ResumeTiming();
    }
    state.counters["written_per_save"] = double(written) / double(state.iterations());
    int files = 0;
    std::error_code ec;
    for (const auto& f : std::filesystem::recursive_directory_iterator(town.DataFolder(), ec))
        if (f.is_regular_file()) ++files;
    state.counters["files"] = files;
}
BENCHMARK(BM_BusiestFullSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The busy town drawn offscreen at phone size, a second of frames after it is built: draw
// calls and triangles of the last (needs a GL context; skipped without one).
void BM_BusiestDrawCalls(benchmark::State& state) {
    BusiestTown town;
    auto built = BuildTown(town, town.Config(), state);
    if (!built) return;
    app::Game& game = *built;
    std::string error;
    render::RendererConfig rc;
    rc.surface = render::Surface::Headless;
    rc.width = 540;
    rc.height = 960;
    auto renderer = render::Renderer::Create(rc, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine& e = game.GetEngine();
    RenderSystem* rs = InstallRenderSystem(e, std::move(renderer));
    for (auto _ : state)
        for (int i = 0; i < 60; ++i) e.Step(1.f / 60);
    state.counters["draw_calls"] = rs->LastStats().drawCalls;
    state.counters["triangles"] = double(rs->LastStats().triangles);
    state.counters["static_rebuilds"] = rs->LastStats().staticBatchRebuilds;
}
BENCHMARK(BM_BusiestDrawCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

// The busy town in a window of the given size, timed frame by frame from the window's own
// loop (events, step, draw, present).
void BM_BusiestWindowFrame(benchmark::State& state) {
    BusiestTown town;
    app::GameConfig config = town.Config();
    config.headless = false;
    config.width = int(state.range(0));
    config.height = int(state.range(1));
    auto built = BuildTown(town, config, state);
    if (!built) return;
    app::Game& game = *built;
    WindowOptions w;
    w.width = config.width;
    w.height = config.height;
    w.vsync = false;  // measure the frame, not the display's pace
    w.audio = false;
    w.frameLimit = kWindowFrames;
    std::vector<double> ms;
    ms.reserve(kWindowFrames);
    Clock::time_point last{};
    w.onFrame = [&](float&) {
        const auto now = Clock::now();
        if (last != Clock::time_point{}) ms.push_back(Ms(now - last));
        last = now;
        return true;
    };
    WindowReport report;
    int rc = 0;
    for (auto _ : state) rc = RunWindowed(game.GetEngine(), w, &report);
    if (rc == 1) {
        state.SkipWithError(report.error.c_str());
        return;
    }
    // The first frames build the GPU's meshes and textures: they are the start, not the frame.
    if (ms.size() > 30) ms.erase(ms.begin(), ms.begin() + 30);
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["worst_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
    state.counters["draw_calls"] = report.drawCalls;
    if (auto* rs = game.GetEngine().GetSystem<RenderSystem>()) state.counters["static_rebuilds"] = rs->LastStats().staticBatchRebuilds;
    state.counters["triangles"] = double(report.triangles);
    ReportCensus(state, town.Census(game));
}
BENCHMARK(BM_BusiestWindowFrame)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kMillisecond);

// From nothing to the first frame shown in a window: the game made, the town loaded from
// the save, the window and its context opened, the first frame stepped, drawn and presented.
void BM_BusiestWindowStartToFirstFrame(benchmark::State& state) {
    BusiestTown town;
    if (!PrepareTown(town, state)) return;
    std::string error;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app::GameConfig config = town.Config();
        config.headless = false;
        app::Game game(config);
        WindowOptions w;
        w.audio = false;
        // As the game's executable does: the town loads while the window and its context are made.
        w.whileOpening = [&] { return game.LoadScene("town", error) ? std::string() : error; };
        int calls = 0;
        // The second call comes once the first frame is presented.
        w.onFrame = [&](float&) {
            if (++calls == 2) {
                ms.push_back(Ms(Clock::now() - t0));
                return false;
            }
            return true;
        };
        WindowReport report;
        if (RunWindowed(game.GetEngine(), w, &report) == 1) {
            state.SkipWithError(report.error.c_str());
            return;
        }
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
}
BENCHMARK(BM_BusiestWindowStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gulch::bench

BENCHMARK_MAIN();
