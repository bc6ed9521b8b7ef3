// gulch-soak: the endurance run (scripts/soak.sh). The bot plays the headless town from an empty
// save for MINUTES of game time at full speed (staying in the town, and playing on once every
// pad is paid) and reports: the resident memory every game minute, allocations per frame once warmed up, frame
// time percentiles, and at the end every record saved, parsed and reloaded to the same state.
//
//   gulch-soak --data-dir DIR [--minutes M] [--seed N]
#include "app/autoplay/autoplay.h"
#include "app/game.h"
#include "app/replay/state_hash.h"
#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/ui/button.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::atomic<long long> gAllocations{0};
}

// Every allocation of the process is counted; the frame loop reads the count around each step.
// The replacements pair malloc with free; kept out of line, so GCC does not see a delete inlined
// into code that got its memory from `new` and warn of a mismatch that is none.
#define GULCH_SOAK_NOINLINE __attribute__((noinline))
GULCH_SOAK_NOINLINE void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
GULCH_SOAK_NOINLINE void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
GULCH_SOAK_NOINLINE void operator delete(void* p) noexcept { std::free(p); }
GULCH_SOAK_NOINLINE void operator delete[](void* p) noexcept { std::free(p); }
GULCH_SOAK_NOINLINE void operator delete(void* p, std::size_t) noexcept { std::free(p); }
GULCH_SOAK_NOINLINE void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace gulch;

namespace {

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Percentile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// The saved facts: what a reload must give back (positions and the level live elsewhere).
std::vector<std::string> SavedFacts(const Engine& engine) {
    std::vector<std::string> out;
    for (std::string& l : app::StateLines(engine))
        if (l.starts_with("counter ") || l.starts_with("pad ") || l.starts_with("shop ") || l.starts_with("pile "))
            out.push_back(std::move(l));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    double minutes = 60;
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--data-dir") dataDir = argv[i + 1];
        else if (a == "--minutes") minutes = std::atof(argv[i + 1]);
        else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    if (dataDir.empty() || !(minutes > 0)) {
        std::fprintf(stderr, "usage: gulch-soak --data-dir DIR [--minutes M] [--seed N]\n");
        return 2;
    }
    log::SetEnabled(false);
    app::GameConfig config;
    config.dataDir = dataDir;
    config.seed = seed;
    app::Game game(config);
    std::string error;
    if (!game.LoadScene("town", error)) {
        std::fprintf(stderr, "gulch-soak: %s\n", error.c_str());
        return 1;
    }
    Engine& engine = game.GetEngine();
    app::autoplay::Options b;
    b.minutes = minutes + 1;
    // The town at work for the whole hour: a battle with nothing in it today would leave the
    // soak in an empty arena.
    b.battles = false;
    b.playOn = true;
    b.tap = [](Button& button) { return ui::Tap(button); };
    std::ostringstream botLines;
    app::autoplay::Bot bot(engine, b, botLines);

    const float dt = 1.f / 60.f;
    const long frames = std::lround(minutes * 60 * 60);
    const long warmup = std::min(frames / 2, 10L * 60 * 60);  // ten minutes, or half a short run
    // Written through before the run, so filling it is no growth of the resident memory.
    std::vector<float> frameMs(static_cast<std::size_t>(frames), 0.f);
    std::vector<double> rss;
    long long steadyAllocations = 0, steadyFrames = 0, steadyZero = 0, worstAllocations = 0;
    bool botPlaying = true;
    double botDoneAt = -1;
    const auto wallStart = std::chrono::steady_clock::now();
    std::printf("gulch-soak: %.0f game minutes from an empty save, seed %llu\n", minutes, static_cast<unsigned long long>(seed));
    for (long i = 0; i < frames; ++i) {
        if (botPlaying && !bot.BeforeFrame()) {
            botPlaying = false;
            botDoneAt = engine.GetTime().time;
        }
        const long long before = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        engine.Step(dt);
        const auto t1 = std::chrono::steady_clock::now();
        const long long allocated = gAllocations.load(std::memory_order_relaxed) - before;
        frameMs[static_cast<std::size_t>(i)] = std::chrono::duration<float, std::milli>(t1 - t0).count();
        if (i >= warmup) {
            ++steadyFrames;
            steadyAllocations += allocated;
            steadyZero += allocated == 0;
            worstAllocations = std::max(worstAllocations, allocated);
        }
        if ((i + 1) % 3600 == 0) {
            rss.push_back(ResidentMiB());
            std::printf("minute %3ld: rss %.1f MiB\n", (i + 1) / 3600, rss.back());
            std::fflush(stdout);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::fputs(botLines.str().c_str(), stdout);
    std::printf("%s\n", bot.Summary().c_str());
    if (botDoneAt >= 0) std::printf("gulch-soak: the bot stopped at %.0f s; the town ran on without it\n", botDoneAt);

    std::printf("gulch-soak: %ld frames in %.1f s wall (%.0f game seconds per wall second)\n", frames, wall,
                frames * static_cast<double>(dt) / wall);
    std::printf("frame time ms: p50 %.3f  p90 %.3f  p99 %.3f  p99.9 %.3f  max %.3f\n", Percentile(frameMs, 0.5),
                Percentile(frameMs, 0.9), Percentile(frameMs, 0.99), Percentile(frameMs, 0.999),
                *std::max_element(frameMs.begin(), frameMs.end()));
    if (steadyFrames > 0)
        std::printf("allocations per steady frame (after minute %ld): mean %.2f, worst %lld, %.1f%% of frames none\n",
                    warmup / 3600, static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames),
                    worstAllocations, 100.0 * static_cast<double>(steadyZero) / static_cast<double>(steadyFrames));
    if (rss.size() >= 2) {
        const std::size_t from = std::min(rss.size() - 1, static_cast<std::size_t>(warmup / 3600));
        const auto [lo, hi] = std::minmax_element(rss.begin() + static_cast<long>(from), rss.end());
        std::printf("rss after warm-up: %.1f .. %.1f MiB (growth %.1f MiB from minute %zu to the end)\n", *lo, *hi,
                    rss.back() - rss[from], from + 1);
    }

    // Saving as the game does on pause, then every record parsed and the town reloaded from them.
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.Step(dt);
    engine.SendApplicationPause(true);
    const std::vector<std::string> saved = SavedFacts(engine);
    int records = 0, broken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(device::DataFolder())) {
        if (entry.path().extension() != ".json") continue;
        ++records;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        if (nlohmann::json::parse(text.str(), nullptr, false).is_discarded()) {
            ++broken;
            std::printf("gulch-soak: record %s does not parse\n", entry.path().filename().c_str());
        }
    }
    if (!engine.LoadSceneNow(engine.ActiveSceneName(), &error)) {
        std::printf("gulch-soak: the reload failed: %s\n", error.c_str());
        return 1;
    }
    engine.Step(dt);
    const std::vector<std::string> reloaded = SavedFacts(engine);
    int differ = 0;
    for (const std::string& line : saved)
        if (std::find(reloaded.begin(), reloaded.end(), line) == reloaded.end()) {
            if (differ++ < 10) std::printf("gulch-soak: saved \"%s\" did not come back\n", line.c_str());
        }
    std::printf("saves: %d records, %d unparseable; %zu saved facts, %d lost or changed after the reload\n", records,
                broken, saved.size(), differ);
    const bool ok = broken == 0 && differ == 0;
    std::printf("gulch-soak: %s\n", ok ? "no crash, every save reloaded intact" : "FAILED");
    return ok ? 0 : 1;
}
