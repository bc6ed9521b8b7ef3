// The largest battle level of the town with every wave joined: 32 outlaws, the
// odd waves turned to the sheriff's side so the ranks fight each other, and
// their bullets. Simulation time per headless frame, heap allocations per
// steady frame, and the whole window frame (events, step, draw, present) with
// its draw calls.
#include "steady_frames.h"
#include "app/game.h"
#include "battle/battle_controller.h"
#include "battle/bullet.h"
#include "battle/cowboy.h"
#include "battle/wave.h"
#include "flow/level_controller.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "frame/variables.h"
#include "persistence/player_prefs.h"
#include "frame/constants.h"
#include "platform/render/window/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

// Set while a measured frame runs (a debugger can stop on its allocations).
volatile bool g_timedFrame = false;

namespace gulch::app {
namespace {

constexpr int kLargestLevel = 2;

GameConfig Config(bool headless) {
    GameConfig c;
    c.headless = headless;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-battle-level").string();
    return c;
}

// Loads the town at the largest level, switches to its arena and runs until every wave
// has joined. Bullets do no damage: the fight never ends and every frame is a steady one.
bool Prepare(Game& game, std::string& error, int& cowboys, int& waves) {
    PlayerPrefs::SetInt(PlayerPrefsKey::LevelIndex, kLargestLevel);
    if (!game.LoadScene("town", error)) return false;
    Engine& e = game.GetEngine();
    e.Assets().Load<FloatVariable>("BulletDamage")->value = 0;
    LevelController* levels = Manager::LevelController();
    if (!levels) return error = "the town has no level controller", false;
    // The pool makes a bullet only when all are in flight; the fight's peak
    // creeps up for minutes. Made up front here, so that the measured frames
    // are the steady ones a long fight reaches.
    if (PoolManager* pools = Manager::PoolManager()) {
        std::vector<PooledObject*> warm;
        for (int i = 0; i < 400; ++i) warm.push_back(pools->GetFromPool(PoolTypes::Key_SimpleBullet));
        for (PooledObject* p : warm)
            if (p) pools->ReturnToPool(p);
    }
    levels->SwitchBattle();
    for (int i = 0; i < 90; ++i) e.Step(1.f / 60);  // the fade and the arena coming up
    int index = 0;
    for (Wave* w : e.FindObjectsOfType<Wave>()) {
        if (index++ % 2 == 0) continue;
        for (const Ref<Transform>& t : w->enemies)
            if (Cowboy* c = t->GetSceneObject().GetComponent<Cowboy>()) c->_Team = Team::Ally;
    }
    for (int i = 0; i < 60 * 15; ++i) e.Step(1.f / 60);  // every wave joined, pools at their peak
    cowboys = 0;
    for (Cowboy* c : e.FindObjectsOfType<Cowboy>()) cowboys += !c->isDead;
    waves = Manager::BattleController()->WaveCount();
    return true;
}

void BM_BattleLevelHeadlessFrame(benchmark::State& state) {
    Game game(Config(true));
    std::string error;
    int cowboys = 0, waves = 0;
    if (!Prepare(game, error, cowboys, waves)) return state.SkipWithError(error.c_str());
    Engine& e = game.GetEngine();
    gulch::bench::TraceSteadyFrames(e);
    long allocations = 0;
    for (auto _ : state) {
        const long before = gulch::bench::MallocCalls();
        g_timedFrame = true;
        e.Step(1.f / 60);
        g_timedFrame = false;
        allocations += gulch::bench::MallocCalls() - before;
    }
    int inFlight = 0;
    for (Bullet* b : e.FindObjectsOfType<Bullet>()) inFlight += b->InFlight();
    state.counters["cowboys"] = cowboys;
    state.counters["waves_joined"] = waves;
    state.counters["bullets_in_flight"] = inFlight;
    state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_BattleLevelHeadlessFrame)->Unit(benchmark::kMicrosecond);

// Needs a display (xvfb) or SDL_VIDEODRIVER=offscreen; skipped without one.
void BM_BattleLevelWindowFrame(benchmark::State& state) {
    Game game(Config(false));
    std::string error;
    int cowboys = 0, waves = 0;
    if (!Prepare(game, error, cowboys, waves)) return state.SkipWithError(error.c_str());
    WindowOptions w;
    w.vsync = false;
    w.audio = false;
    w.frameLimit = 240;
    WindowReport report;
    for (auto _ : state) {
        if (RunWindowed(game.GetEngine(), w, &report) != 0) return state.SkipWithError(report.error.c_str());
        state.SetIterationTime(report.seconds);
    }
    state.counters["ms_per_window_frame"] = report.meanFrameMs;
    state.counters["worst_frame_ms"] = report.worstFrameMs;
    state.counters["draw_calls"] = report.drawCalls;
    state.counters["triangles"] = double(report.triangles);
    state.counters["cowboys"] = cowboys;
}
BENCHMARK(BM_BattleLevelWindowFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
