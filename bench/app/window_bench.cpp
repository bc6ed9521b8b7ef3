// The town in a real window (SDL2 + GL; run under `xvfb-run -a` where there is no display):
// the steady frame's time and heap calls, the driver's apart from ours, and the time from start
// to the first frame on screen, by stage. GULCH_MALLOC_TRACE=1 prints the stacks of our own
// heap calls over a few frames.
#include "app/game.h"
#include "malloc_count.h"
#include "platform/input/input_system.h"
#include "platform/render/window/window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace gulch::app {
namespace {

using Clock = std::chrono::steady_clock;

GameConfig Config() {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-window").string();
    c.headless = false;
    return c;
}

WindowOptions Window() {
    WindowOptions w;  // the game's own size and anti-aliasing
    w.vsync = false;  // the frame's own cost, not the display's pace
    w.title = "Gulch benchmark";
    return w;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// One window run: warm-up frames, then the timed frames (counting every heap call), then frames
// whose heap calls are told apart by their stacks (too slow to time).
void BM_TownWindowFrame(benchmark::State& state) {
    constexpr int kWarmUp = 120, kClassified = 60;
    // Frames whose own heap calls are traced: GULCH_MALLOC_TRACE's number (up to all the
    // classified frames), 3 unless one is given.
    const int kTraced = bench::MallocTraceRequested()
                            ? std::clamp(std::atoi(std::getenv("GULCH_MALLOC_TRACE")), 3, kClassified)
                            : 3;
    Game game(Config());
    std::string error;
    if (!game.LoadScene("town", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Input::Joystick().SetScripted(0.3f, 1.f);  // the cowboy walks: the camera follows, the view changes
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(state.max_iterations) + 1);
    long calls = 0, timedCalls = 0, driverBefore = 0, classifiedBefore = 0, driverAfter = 0, classifiedAfter = 0;
    int frame = 0, classified = 0;
    bool timing = true;
    Clock::time_point last;
    WindowOptions w = Window();
    w.onFrame = [&](float&) {
        ++frame;
        if (frame <= kWarmUp) return true;
        const long now = bench::MallocCalls();
        if (timing) {
            const Clock::time_point t = Clock::now();
            if (frame > kWarmUp + 1) {
                frameMs.push_back(std::chrono::duration<double, std::milli>(t - last).count());
                timedCalls += now - calls;
            }
            last = t;
            calls = now;
            if (state.KeepRunning()) return true;
            timing = false;
            bench::ClassifyMallocs(true);
            classifiedBefore = bench::MallocCalls();
            driverBefore = bench::DriverMallocCalls();
            if (bench::MallocTraceRequested()) bench::TraceMallocs(true);
            return true;
        }
        if (++classified == kTraced) bench::TraceMallocs(false);
        if (classified <= kClassified) return true;
        --classified;  // this call ends the run: the classified frames are over
        classifiedAfter = now;
        driverAfter = bench::DriverMallocCalls();
        return false;
    };
    WindowReport report;
    const int rc = RunWindowed(game.GetEngine(), w, &report);
    bench::ClassifyMallocs(false);
    bench::TraceMallocs(false);
    Input::Joystick().Release();
    if (rc == 1) {
        state.SkipWithError(report.error.c_str());
        return;
    }
    const long total = classifiedAfter - classifiedBefore, driver = driverAfter - driverBefore;
    const double frames = std::max(1, classified);
    state.counters["allocs_per_frame"] = frameMs.empty() ? 0 : double(timedCalls) / double(frameMs.size());
    state.counters["driver_allocs_per_frame"] = double(driver) / frames;
    state.counters["own_allocs_per_frame"] = double(total - driver) / frames;
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p95_ms"] = Percentile(frameMs, 0.95);
    state.counters["draw_calls"] = report.drawCalls;
}
BENCHMARK(BM_TownWindowFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// Set in the environment of the process that makes one start and prints its figures.
constexpr const char* kStartChild = "GULCH_BENCH_WINDOW_START_CHILD";
constexpr int kStartFigures = 10;

// One start in this process, as the game's executable makes it: the game made, the town
// loaded while the window and its context are made, its first frame shown. Prints total,
// game, scene (alongside the window), wait for the scene, video, context, shaders,
// resources, systems and first-frame ms.
int RunOneStart() {
    const Clock::time_point start = Clock::now();
    Game game(Config());
    const double gameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    WindowOptions w = Window();
    w.frameLimit = 1;
    w.whileOpening = [&game] {
        std::string error;
        return game.LoadScene("town", error) ? std::string() : error;
    };
    WindowReport report;
    if (RunWindowed(game.GetEngine(), w, &report) == 1) {
        std::fprintf(stderr, "%s\n", report.error.c_str());
        return 1;
    }
    const WindowStartTimes& t = report.start;
    std::printf("start %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", gameMs + t.TotalMs(), gameMs, t.openingMs,
                t.waitMs, t.videoMs, t.renderer.contextMs, t.renderer.shadersMs, t.renderer.resourcesMs, t.systemsMs,
                t.firstFrameMs);
    return 0;
}

// From an empty engine to the town's first frame shown, each start in a fresh process (a window
// is opened once per process, and the driver's loading is part of a start). The iteration time
// is the whole start; the counters split it by stage (the scene loads alongside video, context,
// shaders and resources: only its wait adds to the total).
void BM_TownWindowStart(benchmark::State& state) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this benchmark's own executable");
        return;
    }
    self[n] = 0;
    if (std::strchr(self, '\'')) {
        state.SkipWithError("this benchmark's path holds a quote");
        return;
    }
    const std::string command = std::string(kStartChild) + "=1 '" + self + "'";
    static const char* const kNames[kStartFigures] = {"total_ms",   "game_ms",    "scene_ms",     "scene_wait_ms",
                                                      "video_ms",   "context_ms", "shaders_ms",   "resources_ms",
                                                      "systems_ms", "first_frame_ms"};
    double sum[kStartFigures] = {};
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        double figures[kStartFigures] = {};
        int read = 0;
        char line[512];
        while (child && std::fgets(line, sizeof line, child)) {
            if (std::strncmp(line, "start ", 6) != 0) continue;
            read = std::sscanf(line + 6, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &figures[0], &figures[1],
                               &figures[2], &figures[3], &figures[4], &figures[5], &figures[6], &figures[7],
                               &figures[8], &figures[9]);
        }
        if (!child || pclose(child) != 0 || read != kStartFigures) {
            state.SkipWithError("the start in a child process failed (see its messages above)");
            return;
        }
        state.SetIterationTime(figures[0] / 1000);
        for (int i = 0; i < kStartFigures; ++i) sum[i] += figures[i];
    }
    for (int i = 0; i < kStartFigures; ++i) state.counters[kNames[i]] = sum[i] / double(state.iterations());
}
BENCHMARK(BM_TownWindowStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gulch::app

int main(int argc, char** argv) {
    if (std::getenv(gulch::app::kStartChild)) return gulch::app::RunOneStart();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
