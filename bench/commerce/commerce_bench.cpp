// The trading town under load: every shop open with stocked stands, N
// customers from the hotel walking, queueing and buying at all shops. Figures:
// simulation time per headless frame (10 and 60 customers: its growth), heap
// allocations per steady frame, and the crowd's update alone.
#include "app/game.h"
#include "malloc_count.h"
#include "steady_frames.h"
#include "commerce/hotel.h"
#include "commerce/shop.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "platform/nav/nav_system.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace gulch::app {
namespace {

const char* kShops[] = {"Pad_FruitStand/FruitStand", "Pad_Lumberyard/Lumberyard", "Pad_HayBarn/HayBarn",
                        "Pad_BeerStall/BeerStall"};

constexpr int kStock = 300;  // items on every stand at the start

Collectible* Take(PoolManager& pools, CollectibleType kind) {
    return dynamic_cast<Collectible*>(pools.GetFromPool(pools.collectibleSO[std::size_t(IndexOf(kind))]));
}

GameConfig Config() {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-bench-commerce").string();
    std::filesystem::remove_all(c.dataDir);
    return c;
}

// Opens every shop with deep stands and wide money piles, and makes the hotel
// hold `customers` customers; then lets them walk to the queues.
bool Load(Game& game, int customers, std::string& error) {
    if (!game.LoadScene("town", error)) return false;
    Engine& e = game.GetEngine();
    e.Step(1.f / 60);
    PoolManager* pools = Manager::PoolManager();
    // Payments put coins on the piles for ever: a pool that has them ready
    // shows what the frame costs, not how the pool grows.
    std::vector<Collectible*> warm;
    for (int i = 0; i < 3000; ++i) warm.push_back(Take(*pools, CollectibleType::Coin));
    for (Collectible* c : warm)
        if (c) c->Release();
    for (const char* name : kShops) {
        SceneObject* o = e.FindIncludingInactive(std::string("Town/Economy/Pads/") + name);
        if (!o) {
            error = std::string("no shop ") + name;
            return false;
        }
        o->SetActive(true);
        auto* shop = o->GetComponent<Shop>();
        for (std::size_t i = 0; i < shop->_ShopItems.size(); ++i) {
            shop->UnlockShopItem(int(i));
            ShopItem& stand = shop->_ShopItems[i];
            stand._ShopItemData.maxQty = kStock;
            for (int k = 0; k < kStock; ++k) {
                Collectible* item = Take(*pools, stand._ShopItemData.collectibleType);
                if (!item) break;
                item->GetTransform().SetParent(stand._layoutBase.Get(), false);
                stand._Collectibles.push_back(item);
                stand._ShopItemData.qty += 1;
            }
        }
        if (CollectibleLayout* pile = shop->collectibleLayout.Get()) pile->maxCollectibles = 1 << 30;
    }
    e.Find("Town/Economy/BankMachine")->SetActive(false);
    auto* hotel = e.Find("Town/Commerce/Hotel")->GetComponent<Hotel>();
    for (int i = 0; i < 70; ++i) e.Step(1.f / 60);
    hotel->UpgradeHouse(customers - hotel->CreatedCount());
    for (int i = 0; i < 60 * 30; ++i) e.Step(1.f / 60);  // walking, queueing, first sales
    if (hotel->CreatedCount() != customers) {
        error = "the hotel did not create every customer";
        return false;
    }
    return true;
}

void BM_TradingTownFrame(benchmark::State& state) {
    Game game(Config());
    std::string error;
    if (!Load(game, int(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine& e = game.GetEngine();
    bench::StepFramesCountingAllocations(state, e);
    state.counters["customers"] = double(state.range(0));
}
BENCHMARK(BM_TradingTownFrame)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdate(benchmark::State& state) {
    Game game(Config());
    std::string error;
    if (!Load(game, int(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine& e = game.GetEngine();
    NavSystem* nav = e.GetSystem<NavSystem>();
    for (auto _ : state) nav->Update(e);
    state.counters["agents"] = nav->World().AgentCount();
}
BENCHMARK(BM_CrowdUpdate)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch::app

BENCHMARK_MAIN();
