// The town with the train at work. Loading: both wagons bought, the train at
// the station, the player standing at the wood wagon with an order too big to
// finish, so every frame moves one unit (goods item, money item, counter,
// label). Away: the train counting down with its board. Figures: simulation
// time per headless frame and heap allocations per steady frame.
#include "app/game.h"
#include "steady_frames.h"
#include "commerce/buggy.h"
#include "commerce/train.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/records.h"
#include "goods/ui_manager.h"
#include "player/player_controller.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace gulch::app {
namespace {

constexpr int kFrames = 3000;  // measured frames: one unit each while loading

GameConfig Config() {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-train").string();
    std::filesystem::remove_all(c.dataDir);
    return c;
}

void Warm(PoolManager& pools, CollectibleType kind, int n) {
    std::vector<Collectible*> items;
    for (int i = 0; i < n; ++i)
        items.push_back(dynamic_cast<Collectible*>(pools.GetFromPool(pools.collectibleSO[std::size_t(IndexOf(kind))])));
    for (Collectible* c : items)
        if (c) c->Release();
}

// Starts the town with both wagons bought and the train due at once (loading)
// or in an hour (away).
bool Load(Game& game, bool loading, std::string& error) {
    if (!game.LoadScene("town", error)) return false;
    Engine& e = game.GetEngine();
    e.Step(1.f / 60);
    TrainData d;
    d.coolDown = loading ? 0.f : 3600.f;
    d._TrainBuggies = {{true, false}, {true, false}};
    goods::SaveRecord(Train::kFileName, d);
    if (!game.LoadScene("town", error)) return false;
    e.Step(1.f / 60);
    e.Find("Town/Economy/BankMachine")->SetActive(false);
    auto* wagon = e.Find("Town/Railway/Train/Wagon_0")->GetComponent<Buggy>();
    wagon->randomRange = {1e6f, 1e6f + 1.f};
    PoolManager* pools = Manager::PoolManager();
    Warm(*pools, CollectibleType::Wood, kFrames + 1000);
    Warm(*pools, CollectibleType::Coin, kFrames + 1000);
    for (int i = 0; i < 60 * 7; ++i) e.Step(1.f / 60);  // in at the station
    if (loading) {
        Manager::UIManager()->SetCount(IndexOf(CollectibleType::Wood), 1 << 30);
        Manager::PlayerController()->GetTransform().SetPosition(wagon->GetTransform().Position());
        for (int i = 0; i < 60 * 3; ++i) e.Step(1.f / 60);  // past the shrinking interval
        if (wagon->_BuggyData.qty == 0) {
            error = "the wagon is not being loaded";
            return false;
        }
    }
    return true;
}

void RunFrames(benchmark::State& state, bool loading) {
    Game game(Config());
    std::string error;
    if (!Load(game, loading, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine& e = game.GetEngine();
    bench::StepFramesCountingAllocations(state, e);
}

void BM_TrainLoadingFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_TrainLoadingFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_TrainAwayFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_TrainAwayFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
