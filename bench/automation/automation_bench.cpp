// The town at work with hired hands: every shop and the brewery open, 60
// customers buying, and N helpers and workers (half each) cutting, carrying
// and stocking. Figures: simulation time per headless frame (0 and 30 hands:
// what the hands cost), heap allocations per steady frame, and the draw calls
// of one offscreen frame (flat as characters are added: they share batches).
#include "app/game.h"
#include "automation/helper_cowboy.h"
#include "automation/worker_cowboy.h"
#include "steady_frames.h"
#include "commerce/hotel.h"
#include "commerce/shop.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/resource.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace gulch::app {
namespace {

const char* kShops[] = {"Pad_FruitStand/FruitStand", "Pad_Lumberyard/Lumberyard", "Pad_HayBarn/HayBarn",
                        "Pad_BeerStall/BeerStall", "Pad_Brewery/Brewery"};
const char* kWorkers[] = {"Pad_Woodcutter/Woodcutter", "Pad_BerryPicker/BerryPicker", "Pad_HayCutter/HayCutter"};
const char* kHelpers[] = {"LumberHand", "FruitHand", "BreweryHand"};
const char* kPiles[] = {"WoodYard", "BerryCrate", "HayStack"};
constexpr int kCustomers = 60;

GameConfig Config() {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-automation").string();
    std::filesystem::remove_all(c.dataDir);
    return c;
}

// Every pool holds enough ready items that a busy frame takes, never makes.
void WarmPools(PoolManager& pools) {
    std::vector<PooledObject*> warm;
    for (const auto& so : pools.collectibleSO)
        for (int i = 0; i < 600; ++i) warm.push_back(pools.GetFromPool(so));
    for (PooledObject* p : warm)
        if (p) p->Release();
}

bool Load(Game& game, int hands, std::string& error) {
    if (!game.LoadScene("town", error)) return false;
    Engine& e = game.GetEngine();
    e.Step(1.f / 60);
    WarmPools(*Manager::PoolManager());
    for (const char* name : kShops) {
        SceneObject* o = e.FindIncludingInactive(std::string("Town/Economy/Pads/") + name);
        if (!o) {
            error = std::string("no building ") + name;
            return false;
        }
        o->SetActive(true);
        if (auto* shop = o->GetComponent<Shop>()) {
            for (std::size_t i = 0; i < shop->_ShopItems.size(); ++i) {
                shop->UnlockShopItem(int(i));
                shop->_ShopItems[i]._ShopItemData.maxQty = 1 << 20;
            }
            if (CollectibleLayout* pile = shop->collectibleLayout.Get()) pile->maxCollectibles = 1 << 30;
        }
    }
    e.Find("Town/Economy/BankMachine")->SetActive(false);
    for (const char* name : kPiles) e.Find(std::string("Town/Hands/") + name)->GetComponent<CollectibleLayout>()->maxCollectibles = 1 << 20;
    // Fifteen workers share sixteen resources: they grow back quickly, and a
    // worker counts as there a little further out, where the crowd round one
    // tree lets it stand.
    e.ForEachComponent(true, [](Component* c) {
        if (auto* r = dynamic_cast<Resource*>(c)) r->growTime = 3.f;
        if (auto* w = dynamic_cast<WorkerCowboy*>(c)) w->stoppingThreshold.constantValue = 2.f;
        return true;
    });
    // Half workers, half helpers: the town's own first, then copies of them.
    for (int i = 0; i < hands; ++i) {
        if (i % 2 == 0) {
            SceneObject* w = e.FindIncludingInactive(std::string("Town/Economy/Pads/") + kWorkers[(i / 2) % 3]);
            if (!w) return error = "no worker", false;
            if (i < 6) w->SetActive(true);
            else e.Instantiate(*w, w->GetTransform().Parent(), true)->SetActive(true);
        } else {
            SceneObject* h = e.Find(std::string("Town/Hands/") + kHelpers[(i / 2) % 3]);
            if (!h) return error = "no helper", false;
            SceneObject* o = i < 6 ? h : e.Instantiate(*h, h->GetTransform().Parent(), true);
            o->GetComponent<HelperCowboy>()->GotoStore();
        }
    }
    auto* hotel = e.Find("Town/Commerce/Hotel")->GetComponent<Hotel>();
    for (int i = 0; i < 70; ++i) e.Step(1.f / 60);
    hotel->UpgradeHouse(kCustomers - hotel->CreatedCount());
    for (int i = 0; i < 60 * 40; ++i) e.Step(1.f / 60);  // trips under way, queues full, sales
    if (hotel->CreatedCount() != kCustomers) return error = "the hotel did not create every customer", false;
    return true;
}

void BM_HandsTownFrame(benchmark::State& state) {
    Game game(Config());
    std::string error;
    if (!Load(game, int(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine& e = game.GetEngine();
    bench::StepFramesCountingAllocations(state, e);
    int delivered = 0, unloads = 0;
    e.ForEachComponent(false, [&](Component* c) {
        if (auto* h = dynamic_cast<HelperCowboy*>(c)) delivered += h->deliveries;
        if (auto* w = dynamic_cast<WorkerCowboy*>(c)) unloads += w->DropRoutinesStarted();
        return true;
    });
    state.counters["unloads"] = unloads;
    state.counters["hands"] = double(state.range(0));
    state.counters["deliveries"] = delivered;
}
BENCHMARK(BM_HandsTownFrame)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// One offscreen frame (needs a GL context; skipped without one).
void BM_HandsDrawCalls(benchmark::State& state) {
    GameConfig c = Config();
    c.headless = true;
    Game game(c);
    std::string error;
    if (!Load(game, int(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string file = (std::filesystem::temp_directory_path() / "gulch-bench-automation.png").string();
    for (auto _ : state) {
        if (!game.Screenshot(file, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["draw_calls"] = game.LastDrawCalls();
    state.counters["hands"] = double(state.range(0));
}
BENCHMARK(BM_HandsDrawCalls)->Arg(0)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
