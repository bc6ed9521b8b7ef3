// The synthetic full-load town (full_town.h), headless, one frame per
// iteration: per-frame median and p95, heap allocations per frame (every
// malloc-family call), and the split of the frame by system and by the
// engine's own parts.
#include "app/game.h"
#include "full_town.h"
#include "malloc_count.h"
#include "platform/input/input_system.h"
#include "platform/scene/camera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace gulch::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 1800;  // 30 s of game time
constexpr int kWarmup = 240;   // the mesh build, paths found, piles settled

app::GameConfig Config() {
    app::GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-full").string();
    return c;
}

struct Loaded {
    std::unique_ptr<app::Game> game;
    std::unique_ptr<FullTown> town;
    std::string error;
};

Loaded Load(FullTownCounts counts = {}) {
    Loaded l;
    l.game = std::make_unique<app::Game>(Config());
    if (!l.game->LoadScene("town", l.error)) return l;
    l.town = std::make_unique<FullTown>(l.game->GetEngine(), counts);
    Input::Joystick().SetScripted(0.3f, 1.f);  // the cowboy walks too
    for (int i = 0; i < kWarmup; ++i) {
        l.town->Drive();
        l.game->GetEngine().Step(1.f / 60);
    }
    l.town->WarmPools(l.game->GetEngine());
    return l;
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void BM_FullTownFrame(benchmark::State& state) {
    Loaded l = Load();
    if (!l.town) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    Engine& e = l.game->GetEngine();
    std::vector<double> us;
    us.reserve(kFrames);
    long allocs = 0;
    // GULCH_MALLOC_TRACE: the stack of every allocation a measured frame makes.
    const bool trace = MallocTraceRequested();
    for (auto _ : state) {
        l.town->Drive();
        if (trace) TraceMallocs(true);
        long a0 = MallocCalls();
        auto t0 = Clock::now();
        e.Step(1.f / 60);
        auto t1 = Clock::now();
        allocs += MallocCalls() - a0;
        if (trace) TraceMallocs(false);
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = Percentile(us, 0.5);
    state.counters["p95_us"] = Percentile(us, 0.95);
    state.counters["allocs_per_frame"] = double(allocs) / double(us.size());
    int walking = 0;
    for (const auto& w : l.town->Walkers())
        if (w && glm::length(w->velocity()) > 0.1f) ++walking;
    state.counters["walking"] = walking;  // a check that the crowd really moves
    Input::Joystick().Release();
}
BENCHMARK(BM_FullTownFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Sums time per system (every phase it takes part in) and per engine part.
class SplitProbe final : public FrameProbe {
public:
    struct Entry {
        std::string name;
        const EngineSystem* system = nullptr;
        const char* part = nullptr;
        double ns = 0;
    };
    SplitProbe() { entries_.reserve(64); }
    void Begin(const char* part, const EngineSystem* system) override {
        stack_[depth_++] = {Clock::now(), Find(part, system)};
    }
    void End() override {
        auto& top = stack_[--depth_];
        entries_[top.entry].ns += std::chrono::duration<double, std::nano>(Clock::now() - top.start).count();
    }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::size_t Find(const char* part, const EngineSystem* system) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (system ? entries_[i].system == system : (!entries_[i].system && entries_[i].part == part)) return i;
        Entry e;
        e.system = system;
        e.part = part;
        if (system) {
            int status = 0;
            char* d = abi::__cxa_demangle(typeid(*system).name(), nullptr, nullptr, &status);
            e.name = d ? d : typeid(*system).name();
            std::free(d);
            if (auto p = e.name.rfind("::"); p != std::string::npos) e.name = e.name.substr(p + 2);
        } else {
            e.name = std::string("engine:") + part;
        }
        entries_.push_back(std::move(e));
        return entries_.size() - 1;
    }
    struct Open {
        Clock::time_point start;
        std::size_t entry;
    };
    Open stack_[8];
    int depth_ = 0;
    std::vector<Entry> entries_;
};

void BM_FullTownSplit(benchmark::State& state) {
    Loaded l = Load();
    if (!l.town) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    Engine& e = l.game->GetEngine();
    SplitProbe probe;
    // One frame first so every entry exists before counting.
    e.SetProbe(&probe);
    e.Step(1.f / 60);
    std::vector<double> before;
    for (auto& entry : probe.Entries()) before.push_back(entry.ns);
    long frames = 0;
    for (auto _ : state) {
        l.town->Drive();
        e.Step(1.f / 60);
        ++frames;
    }
    e.SetProbe(nullptr);
    for (std::size_t i = 0; i < probe.Entries().size(); ++i) {
        const auto& entry = probe.Entries()[i];
        double base = i < before.size() ? before[i] : 0.0;
        double perFrame = (entry.ns - base) / 1000.0 / double(frames);
        if (perFrame >= 0.5) state.counters[entry.name + "_us"] = perFrame;
    }
    Input::Joystick().Release();
}
BENCHMARK(BM_FullTownSplit)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// A headless start as the executable makes it: the game with every system,
// the town loaded, its first frame stepped.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        app::Game game(Config());
        std::string error;
        if (!game.LoadScene("town", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game.GetEngine().Step(1.f / 60);
    }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond);

// The renderer, UI projection and pop-ups ask for the main camera every frame.
void BM_FullTownMainCamera(benchmark::State& state) {
    Loaded l = Load();
    if (!l.town) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    long a0 = MallocCalls();
    for (auto _ : state) benchmark::DoNotOptimize(Camera::Main());
    state.counters["allocs_per_call"] = double(MallocCalls() - a0) / double(state.iterations());
}
BENCHMARK(BM_FullTownMainCamera)->Unit(benchmark::kMicrosecond);

// How the crowd looks at each avoidance quality: walkers standing inside one
// another (pairs closer than 90 % of their radii, per frame), how much their
// headings jitter (mean absolute turn per frame, degrees), and how far they
// get (mean speed, m/s). Next to the frame time, it is what picks the quality.
void BM_FullTownCrowdLook(benchmark::State& state) {
    FullTownCounts counts;
    counts.avoidance = static_cast<nav::AvoidanceQuality>(state.range(0));
    Loaded l = Load(counts);
    if (!l.town) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    Engine& e = l.game->GetEngine();
    const auto& walkers = l.town->Walkers();
    std::vector<float> heading(walkers.size(), 0.f);
    double overlaps = 0, turn = 0, speed = 0, navUs = 0;
    long frames = 0;
    for (auto _ : state) {
        l.town->Drive();
        auto t0 = Clock::now();
        e.Step(1.f / 60);
        navUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        state.PauseTiming();
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const Transform& ti = walkers[i]->GetTransform();
            float h = ti.EulerAngles().y;
            if (frames > 0) turn += std::abs(DeltaAngle(heading[i], h));
            heading[i] = h;
            speed += glm::length(walkers[i]->velocity());
            for (std::size_t j = i + 1; j < walkers.size(); ++j) {
                Vec3 d = walkers[j]->GetTransform().Position() - ti.Position();
                if (d.x * d.x + d.z * d.z < 0.72f * 0.72f) ++overlaps;
            }
        }
        ++frames;
        state.ResumeTiming();
    }
    const double n = double(frames), w = double(walkers.size());
    state.counters["frame_us"] = navUs / n;
    state.counters["overlaps"] = overlaps / n;
    state.counters["turn_deg"] = turn / (n * w);
    state.counters["speed"] = speed / (n * w);
    static const char* const kNames[] = {"None", "Low", "Medium", "High"};
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_FullTownCrowdLook)->DenseRange(0, 3)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch::bench

BENCHMARK_MAIN();
