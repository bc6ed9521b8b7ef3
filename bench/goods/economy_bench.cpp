// The town's economy under load: a steady headless frame with 2,000 goods items
// lying in piles and 200 in flight, beside the town as it starts; heap
// allocations per steady frame; draw calls of the screenshot frame (goods are
// instanced, so the count stays flat as items grow).
#include "app/game.h"
#include "steady_frames.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "platform/layout/layout_components.h"
#include "platform/tween/tween.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace gulch::app {
namespace {

GameConfig Config() {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-goods").string();
    std::filesystem::remove_all(c.dataDir);
    return c;
}

Collectible* Take(PoolManager& pools, CollectibleType kind) {
    return dynamic_cast<Collectible*>(pools.GetFromPool(pools.collectibleSO[std::size_t(IndexOf(kind))]));
}

// Fills the town's two piles with `lying` items and keeps `flying` items hopping
// for ever between the bank and the street (a flight that never ends, so the
// number in the air stays steady).
bool Load(Game& game, int lying, int flying, std::string& error) {
    if (!game.LoadScene("town", error)) return false;
    Engine& e = game.GetEngine();
    e.Step(1.f / 60);
    PoolManager* pools = Manager::PoolManager();
    auto* bank = e.Find("Town/Economy/BankPile")->GetComponent<CollectibleLayout>();
    auto* wood = e.Find("Town/Economy/StableWoodPile")->GetComponent<CollectibleLayout>();
    for (CollectibleLayout* pile : {bank, wood}) {
        pile->maxCollectibles = lying;
        auto* grid = pile->collectibleLayout->GetSceneObject().GetComponent<PileLayout>();
        grid->columns = grid->rows = 10;
    }
    for (int i = 0; i < lying; ++i) {
        CollectibleLayout* pile = i % 2 ? wood : bank;
        Collectible* item = Take(*pools, pile->_CollectibleType);
        if (!item) {
            error = "no pooled goods";
            return false;
        }
        pile->AddItem(item);
        item->SpawnToLayout(false);
    }
    // Full piles: the bank stops adding coins (each new coin would be a new pooled object).
    for (CollectibleLayout* pile : {bank, wood}) pile->maxCollectibles = pile->ItemCount();
    for (int i = 0; i < flying; ++i) {
        Collectible* item = Take(*pools, CollectibleType(i % kCollectibleTypeCount));
        item->GetTransform().SetParent(nullptr);
        item->GetTransform().SetPosition({float(i % 20) - 10.f, 1.f, float(i / 20)});
        Tween::Jump(item->GetTransform(), {float(i % 20) - 8.f, 1.f, float(i / 20) + 4.f}, 2.f, 1, 0.75f)
            .SetLoops(-1, tween::LoopType::Yoyo)
            .SetId(item->CachedID);
    }
    for (int i = 0; i < 120; ++i) e.Step(1.f / 60);  // layouts settle, pools warm
    return true;
}

void BM_EconomyTownFrame(benchmark::State& state) {
    const int lying = int(state.range(0)), flying = int(state.range(1));
    Game game(Config());
    std::string error;
    if (!Load(game, lying, flying, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine& e = game.GetEngine();
    bench::StepFramesCountingAllocations(state, e);
    state.counters["items"] = lying + flying;
}
BENCHMARK(BM_EconomyTownFrame)->Args({0, 0})->Args({2000, 0})->Args({0, 200})->Args({2000, 200})->Unit(benchmark::kMicrosecond);

// One offscreen frame per size (needs a GL context; skipped without one).
void BM_EconomyDrawCalls(benchmark::State& state) {
    const int lying = int(state.range(0)), flying = int(state.range(1));
    GameConfig c = Config();
    c.headless = true;
    Game game(c);
    std::string error;
    if (!Load(game, lying, flying, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string file = (std::filesystem::temp_directory_path() / "gulch-bench-goods.png").string();
    for (auto _ : state) {
        if (!game.Screenshot(file, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["draw_calls"] = game.LastDrawCalls();
    state.counters["triangles"] = game.LastTriangles();
}
BENCHMARK(BM_EconomyDrawCalls)->Args({0, 0})->Args({200, 20})->Args({2000, 200})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
