/*
 * Queues the town's customers as a number, waiting_, and lets one routine work it off while the
 * crowd has room. Start and UpgradeHouse both go through CreateCustomers, which raises that number
 * and starts CreateWhenRoom if it is not already running. The routine checks its templates and the
 * crowd before each copy, and waits a second when the crowd is full.
 */
#include "commerce/hotel.h"

#include "commerce/customer.h"
#include "frame/helper.h"
#include "goods/records.h"
#include "platform/nav/nav_system.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(Hotel) {
    t.Field("customer", &Hotel::customer);
    t.Field("spawnPoint", &Hotel::spawnPoint);
    t.Field("countData", &Hotel::countData);
    t.Field("customerParent", &Hotel::customerParent);
    t.Op("UpgradeHouse", &Hotel::UpgradeHouse);
    t.Op("SaveData", &Hotel::SaveData);
    t.Op("CreatedCount", &Hotel::CreatedCount);
    t.Op("WaitingCount", &Hotel::WaitingCount);
}

void Hotel::Start() {
    int stored = 0;
    if (goods::LoadRecord(countData.FileName, stored)) countData.TotalCount = stored;
    // Without a loaded record the scene's own TotalCount stands; either way a negative count
    // becomes 0.
    countData.TotalCount = std::max(countData.TotalCount, 0);
    Tween::DelayedCall(1.f, [this] { CreateCustomers(countData.TotalCount); }).SetTarget(this);
}

void Hotel::UpgradeHouse(int count) {
    if (count <= 0) return;
    countData.TotalCount += count;
    CreateCustomers(count);
}

void Hotel::SaveData() { goods::SaveRecord(countData.FileName, countData.TotalCount); }

// With no navigation system there is no crowd to fill, so nothing is held back.
bool Hotel::CrowdHasRoom() const {
    auto* nav = Engine::Get().GetSystem<NavSystem>();
    return !nav || nav->World().AgentCount() < nav->World().Capacity();
}

void Hotel::CreateCustomers(int count) {
    if (count <= 0) return;
    // A new batch starts again with the first template and spawn point; one
    // still waiting for room keeps its own turn order after it.
    if (waiting_ == 0) batchIndex_ = 0;
    waiting_ += count;
    // A running routine reads waiting_ again on each pass, so it takes in the added customers
    // itself.
    if (!creating_) creating_ = StartRoutine(CreateWhenRoom());
}

Routine Hotel::CreateWhenRoom() {
    while (waiting_ > 0) {
        if (customer.size() < 2 || spawnPoint.size() < 2 || !customer[0] || !customer[1] || !spawnPoint[0] ||
            !spawnPoint[1]) {
            log::Error("Hotel '{}' needs two customer templates and two spawn points; {} customers are not created",
                       countData.FileName, waiting_);
            waiting_ = 0;
            break;
        }
        if (!CrowdHasRoom()) {
            co_await Helper::WaitFor(1.f);
            continue;
        }
        const std::size_t turn = std::size_t(batchIndex_ % 2);
        Transform* at = spawnPoint[turn].Get();
        SceneObject* copy =
            Engine::Get().Instantiate(customer[turn]->GetSceneObject(), at->Position(), at->Rotation());
        if (copy) {
            if (Transform* parent = customerParent.Get()) copy->GetTransform().SetParent(parent, true);
            copy->SetActive(true);
            if (auto* c = copy->GetComponent<Customer>()) created_.push_back(c);
        }
        // Turn and count advance even when the copy failed, so the loop still ends. A batch of
        // three takes turns 0, 1, 0.
        ++batchIndex_;
        --waiting_;
    }
    creating_ = RoutineHandle{};
}

}  // namespace gulch
