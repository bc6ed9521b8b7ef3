#include "busiest_town.h"

#include "automation/helper_cowboy.h"
#include "automation/worker_cowboy.h"
#include "battle/ally_cowboy.h"
#include "commerce/buggy.h"
#include "commerce/customer.h"
#include "commerce/hotel.h"
#include "commerce/train.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/records.h"
#include "goods/ui_manager.h"
#include "goods/unlockable.h"
#include "player/player_controller.h"
#include "platform/tween/tween.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace gulch::bench {
namespace {

constexpr float kStep = 1.f / 60;
constexpr const char* kWagon = "Town/Railway/Train/Wagon_0";  // the wood wagon
constexpr const char* kWagons[] = {kWagon, "Town/Railway/Train/Wagon_1"};

void Steps(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.Step(kStep);
}

std::string MakeFolder() {
    // Under the working folder by default (the build tree): /tmp may be a RAM disk, where a
    // save's flush to disk costs nothing.
    const char* base = std::getenv("GULCH_BENCH_DIR");
    std::string pattern = std::string(base ? base : ".") + "/bench-busiest-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::absolute(made).string() : std::string();
}

template <typename T>
std::vector<T*> All(Engine& e, bool includeInactive) {
    std::vector<T*> found;
    e.ForEachComponent(includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
        return true;
    });
    return found;
}

Collectible* Take(PoolManager& pools, int kind) {
    return dynamic_cast<Collectible*>(pools.GetFromPool(pools.collectibleSO[std::size_t(kind)]));
}

// Every pool holds enough ready items that a busy frame takes, never makes.
void WarmPools(PoolManager& pools, int perKind) {
    std::vector<PooledObject*> warm;
    for (const auto& so : pools.collectibleSO)
        for (int i = 0; i < perKind; ++i) warm.push_back(pools.GetFromPool(so));
    for (PooledObject* p : warm)
        if (p) p->Release();
}

void WarmKind(PoolManager& pools, int kind, int count) {
    std::vector<PooledObject*> warm;
    for (int i = 0; i < count; ++i) warm.push_back(pools.GetFromPool(pools.collectibleSO[std::size_t(kind)]));
    for (PooledObject* p : warm)
        if (p) p->Release();
}

}  // namespace

BusiestTown::BusiestTown(BusiestCounts counts) : counts_(counts), folder_(MakeFolder()) {}

BusiestTown::~BusiestTown() {
    std::error_code ec;
    if (folder_.empty()) return;
    std::filesystem::remove_all(folder_, ec);
    // The preference store lives beside a chosen data folder (device::PreferencesFolder).
    std::filesystem::remove_all(folder_ + "-prefs", ec);
}

app::GameConfig BusiestTown::Config() const {
    app::GameConfig c;
    c.dataDir = folder_;
    return c;
}

bool BusiestTown::PrepareSave(std::string& error) {
    if (prepared_) return true;
    if (folder_.empty()) return error = "no data folder could be made for the busiest town", false;
    app::Game game(Config());
    if (!game.LoadScene("town", error)) return false;
    Engine& e = game.GetEngine();
    e.Step(kStep);
    const std::vector<Unlockable*> pads = All<Unlockable>(e, true);
    if (pads.empty()) return error = "the town has no unlock pads", false;
    for (const Unlockable* pad : pads) {
        std::vector<RequiredCollectible> paid = pad->_UnlockRequirement.RequiredCollectibles;
        for (RequiredCollectible& r : paid) {
            r.Qty = 0;
            r.UnlockPending = true;
        }
        if (!goods::SaveRecord(pad->_UnlockRequirement.FileName, paid))
            return error = "the record of pad " + pad->_UnlockRequirement.FileName + " could not be written", false;
    }
    // The train rolls in at once.
    TrainData train;
    train.coolDown = 0.f;
    goods::SaveRecord(Train::kFileName, train);
    prepared_ = true;
    return true;
}

bool BusiestTown::Build(app::Game& game, std::string& error) {
    if (!prepared_) return error = "the busiest town's save is not prepared", false;
    if (!game.LoadScene("town", error)) return false;
    Engine& e = game.GetEngine();
    e.Step(kStep);
    PoolManager* pools = Manager::PoolManager();
    if (!pools) return error = "the town has no pool manager", false;
    // Every frame of the measure moves a unit of wood into the wagon and pays a coin for it:
    // enough of both for the warm-up and a long measure (as a long session's pools grow).
    WarmPools(*pools, 600);
    for (CollectibleType kind : {CollectibleType::Wood, CollectibleType::Coin}) WarmKind(*pools, IndexOf(kind), 6000);

    // The wagons' orders are drawn as the train pulls in: too big to finish, the train stays.
    for (const char* name : kWagons) {
        SceneObject* o = e.FindIncludingInactive(name);
        auto* buggy = o ? o->GetComponent<Buggy>() : nullptr;
        if (!buggy) return error = std::string("no wagon ") + name + " (is its pad paid?)", false;
        buggy->randomRange = {1e6f, 1e6f + 1.f};
    }
    // Celebrations, the office and the stable hiring, the hotel's first guests, the train in.
    Steps(e, 60 * 8);
    SceneObject* hotelObject = e.Find("Town/Commerce/Hotel");
    auto* hotel = hotelObject ? hotelObject->GetComponent<Hotel>() : nullptr;
    if (!hotel) return error = "the town has no hotel", false;
    if (int more = counts_.customers - hotel->CreatedCount() - hotel->WaitingCount(); more > 0) hotel->UpgradeHouse(more);

    // The player loads the wood wagon with an order too big to finish.
    SceneObject* wagonObject = e.Find(kWagon);
    auto* wagon = wagonObject ? wagonObject->GetComponent<Buggy>() : nullptr;
    if (!wagon) return error = std::string("no wagon ") + kWagon, false;
    Manager::UIManager()->SetCount(IndexOf(CollectibleType::Wood), 1 << 30);
    Manager::PlayerController()->GetTransform().SetPosition(wagon->GetTransform().Position());

    // The goods: the town's piles each take a share, raised to hold it and then full (a
    // bank with room would make a new coin a second).
    const int lying = counts_.goods - counts_.flying;
    std::vector<CollectibleLayout*> piles = All<CollectibleLayout>(e, false);
    if (piles.empty()) return error = "the town has no goods piles", false;
    int existing = 0;
    for (CollectibleLayout* pile : piles) existing += pile->ItemCount();
    const int toAdd = std::max(0, lying - existing);
    const int n = int(piles.size());
    for (int p = 0; p < n; ++p) {
        CollectibleLayout* pile = piles[std::size_t(p)];
        const int share = toAdd / n + (p < toAdd % n ? 1 : 0);
        pile->maxCollectibles = pile->ItemCount() + share;
        for (int i = 0; i < share; ++i) {
            Collectible* item = Take(*pools, IndexOf(pile->_CollectibleType));
            if (!item) return error = "no pooled goods", false;
            pile->AddItem(item);
            item->SpawnToLayout(false);
        }
    }
    for (int i = 0; i < counts_.flying; ++i) {
        Collectible* item = Take(*pools, i % kCollectibleTypeCount);
        if (!item) return error = "no pooled goods", false;
        item->GetTransform().SetParent(nullptr);
        const Vec3 from{float(i % 20) - 10.f, 1.f, float(i / 20) * 1.5f};
        item->GetTransform().SetPosition(from);
        Tween::Jump(item->GetTransform(), from + Vec3(2.f, 0.f, 4.f), 2.f, 1, 0.75f)
            .SetLoops(-1, tween::LoopType::Yoyo)
            .SetId(item->CachedID);
    }
    Steps(e, 60 * counts_.warmupSeconds);
    if (hotel->CreatedCount() < counts_.customers)
        return error = "the hotel made " + std::to_string(hotel->CreatedCount()) + " of " +
                       std::to_string(counts_.customers) + " customers",
               false;
    if (wagon->_BuggyData.qty == 0) return error = "the wood wagon is not being loaded", false;
    return true;
}

BusiestCensus BusiestTown::Census(app::Game& game) const {
    Engine& e = game.GetEngine();
    BusiestCensus c;
    for (const Unlockable* pad : All<Unlockable>(e, true)) {
        ++c.pads;
        if (pad->IsPaid()) ++c.padsPaid;
    }
    c.customers = int(All<Customer>(e, false).size());
    c.workers = int(All<WorkerCowboy>(e, false).size());
    c.helpers = int(All<HelperCowboy>(e, false).size());
    c.allies = int(All<AllyCowboy>(e, true).size());
    for (CollectibleLayout* pile : All<CollectibleLayout>(e, false)) {
        ++c.piles;
        c.itemsLying += pile->ItemCount();
    }
    c.itemsFlying = counts_.flying;
    SceneObject* wagonObject = e.Find(kWagon);
    auto* wagon = wagonObject ? wagonObject->GetComponent<Buggy>() : nullptr;
    c.trainLoading = wagon && wagon->_BuggyData.qty > 0 && wagon->_BuggyData.qty < wagon->_BuggyData.maxQty;
    return c;
}

}  // namespace gulch::bench
