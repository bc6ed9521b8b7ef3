// The test arena with 20 cowboys a side and their bullets: simulation time per
// frame, heap allocations per steady frame, and the field-of-view search.
#include "malloc_count.h"
#include "app/game.h"
#include "battle/bullet.h"
#include "battle/cowboy.h"
#include "battle/field_of_view.h"
#include "frame/constants.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "frame/variables.h"

#include <benchmark/benchmark.h>

#include <filesystem>

// Set while a measured frame runs (a debugger can stop on its allocations).
volatile bool g_timedFrame = false;

namespace gulch::app {
namespace {

constexpr int kPerSide = 20;

// The arena scene grown to kPerSide a side by copying its first cowboy of each
// side into rows. Bullets do no damage, so the fight goes on for ever and
// every frame is a steady one: views searching, cowboys turning and shooting,
// bullets, shells and impacts in flight.
struct BigArena {
    BigArena() {
        GameConfig c;
        c.headless = true;
        c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-arena").string();
        game = std::make_unique<Game>(c);
        std::string error;
        ok = game->LoadScene("arena", error);
        if (!ok) return;
        Engine& e = game->GetEngine();
        e.Assets().Load<FloatVariable>("BulletDamage")->value = 0;
        for (const char* side : {"Ally", "Enemy"}) {
            SceneObject* first = e.Find(std::string("Arena/") + side + "s/" + side + "_0");
            Transform* parent = first->GetTransform().Parent();
            const float z = first->GetTransform().Position().z, dir = z < 0 ? -1.f : 1.f;
            for (int i = 4; i < kPerSide; ++i) {
                const Vec3 at((i % 7 - 3) * 2.2f, 0, z + dir * 2.f * float(i / 7 + 1));
                e.Instantiate(*first, at, first->GetTransform().Rotation(), parent);
            }
        }
        for (int i = 0; i < 120; ++i) e.Step(1.f / 60);  // everyone has found a target
        for (Cowboy* c : e.FindObjectsOfType<Cowboy>()) cowboys += !c->isDead;
    }
    std::unique_ptr<Game> game;
    bool ok = false;
    int cowboys = 0;
};

void BM_ArenaFrame(benchmark::State& state) {
    BigArena arena;
    if (!arena.ok) return state.SkipWithError("no arena scene");
    Engine& e = arena.game->GetEngine();
    for (int i = 0; i < 1800; ++i) e.Step(1.f / 60);  // pools grown to their peak: steady state
    const PoolManager* pools = Manager::PoolManager();
    const std::size_t madeBefore = pools->PoolOf(PoolTypes::Key_SimpleBullet)->CountAll();
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long before = gulch::bench::MallocCalls();
        g_timedFrame = true;
        e.Step(1.f / 60);
        g_timedFrame = false;
        allocations += gulch::bench::MallocCalls() - before;
        ++frames;
    }
    int inFlight = 0;
    for (Bullet* b : e.FindObjectsOfType<Bullet>()) inFlight += b->InFlight();
    state.counters["bullets_made_while_timed"] =
        double(pools->PoolOf(PoolTypes::Key_SimpleBullet)->CountAll() - madeBefore);
    state.counters["cowboys"] = arena.cowboys;
    state.counters["bullets_in_flight"] = inFlight;
    state.counters["allocations_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond);

// One search of every cowboy's view (sphere overlap + a sight ray per
// candidate); views search every 0.2 s, so a frame pays a twelfth of it.
void BM_FieldOfViewSearch(benchmark::State& state) {
    BigArena arena;
    if (!arena.ok) return state.SkipWithError("no arena scene");
    std::vector<FieldOfView*> views = arena.game->GetEngine().FindObjectsOfType<FieldOfView>();
    for (auto _ : state)
        for (FieldOfView* v : views) v->FindVisibleTargets();
    state.SetItemsProcessed(state.iterations() * std::int64_t(views.size()));
    state.counters["views"] = double(views.size());
}
BENCHMARK(BM_FieldOfViewSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
