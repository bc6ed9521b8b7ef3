/*
 * Runs the endless carrying loop of a hired helper as a chain of routines: a walk ends by starting
 * Pickup, Pickup ends by calling GotoDestination, and Drop ends by calling GotoStore again. The
 * derived kinds plug in through virtual hooks, and their GotoDestination must lead to
 * StartDropping or the chain ends there. _Collectibles is the load shared by both halves of a
 * trip, so what one drop leaves behind counts towards the next pickup. A routine clears its own
 * handle before it hands over to the next step.
 */
#include "automation/helper_cowboy.h"

#include "automation/walk_near.h"

#include "commerce/shop.h"
#include "frame/constants.h"
#include "frame/helper.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/store.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(HelperCowboy) {
    t.Field("_Store", &HelperCowboy::_Store);
    t.Field("maxCollectible", &HelperCowboy::maxCollectible);
    t.Field("_Collectibles", &HelperCowboy::_Collectibles);
    t.Field("_Layout", &HelperCowboy::_Layout);
    t.Field("isWorking", &HelperCowboy::isWorking);
    t.Field("deliveries", &HelperCowboy::deliveries);
    t.Op("GotoStore", &HelperCowboy::GotoStore);
    t.Op("GotoDestination", &HelperCowboy::GotoDestination);
    t.Op("CarriedCount", &HelperCowboy::CarriedCount);
    t.Op("IsPickingUp", &HelperCowboy::IsPickingUp);
    t.Op("IsDropping", &HelperCowboy::IsDropping);
}

namespace {
constexpr float kBetweenPickups = 0.2f;
constexpr float kBetweenDrops = 0.1f;
constexpr float kBeforeLeaving = 0.5f;
constexpr float kWaveSeconds = 2.5f;
constexpr float kWaveAfterMin = 3.f;
constexpr float kWaveAfterMax = 8.f;
}  // namespace

// If GotoStore has already run by now, isWorking is true and the routine ends without a wave.
void HelperCowboy::Start() { _WaveHands = StartRoutine(WaveHands()); }

Routine HelperCowboy::WaveHands() {
    while (!isWorking) {
        // A drawn duration is awaited as is: the cache of waits keeps every duration it sees.
        co_await WaitForSeconds{Helper::RandomFloat(kWaveAfterMin, kWaveAfterMax)};
        // isWorking is tested again because it may have been set during the wait of 3 to 8
        // seconds.
        if (isWorking) break;
        PlayAnim(AnimatorParams::Wave, true);
        co_await Helper::WaitFor(kWaveSeconds);
        PlayAnim(AnimatorParams::Wave, false);
    }
}

// These two read only the handles, so they are right because Pickup and Drop reset theirs before
// moving on.
bool HelperCowboy::IsPickingUp() const { return bool(pickup_); }
bool HelperCowboy::IsDropping() const { return bool(drop_); }

Transform* HelperCowboy::PileTransform() const {
    const Store* store = _Store.Get();
    const CollectibleLayout* pile = store ? store->_CollectibleLayout.Get() : nullptr;
    return pile ? &pile->GetTransform() : nullptr;
}

Vec3 HelperCowboy::CarryPosition() const { return GetTransform().Position(); }

void HelperCowboy::GotoStore() {
    isWorking = true;
    StopRoutine(_WaveHands);
    // Stopping the routine in mid-wave skips its own reset of the animation flag, so the flag is
    // cleared here.
    PlayAnim(AnimatorParams::Wave, false);
    // A replayed hiring callback mid-trip starts the trip again rather than a second one.
    StopRoutine(pickup_);
    StopRoutine(drop_);
    Transform* pile = PileTransform();
    // Without a pile the helper stays hired but idle: isWorking remains true and no walk is
    // started.
    if (!pile) {
        log::Warning("{} has no store pile to work from", GetName());
        return;
    }
    WalkTo(pile->Position(), &HelperCowboy::StartPickup);
}

void HelperCowboy::StartPickup() {
    StopRoutine(pickup_);
    pickup_ = StartRoutine(Pickup());
}

// Stopping the old walk also drops its pending `then`, so a replaced trip cannot start its pickup
// or drop late.
void HelperCowboy::WalkTo(Vec3 point, void (HelperCowboy::*then)()) {
    SetDestination(point);
    StopRoutine(walk_);
    walk_ = StartRoutine(WalkNear(*this, point, StoppingDistance(), [this, then] { (this->*then)(); }));
}

Routine HelperCowboy::Pickup() {
    for (;;) {
        // Tested before each item, so the load ends one above the limit: with maxCollectible 4,
        // counts 0 to 4 each take another and 5 leaves.
        if (CarriedCount() > maxCollectible) break;
        // A partial load does not wait for a dry pile: it is delivered.
        co_await WaitUntil{[this] {
            const Store* store = _Store.Get();
            const CollectibleLayout* pile = store ? store->_CollectibleLayout.Get() : nullptr;
            return CarriedCount() > 0 || (pile && !pile->_Collectibles.empty());
        }};
        // Looked up afresh, since the routine was suspended and the references may have changed.
        // With a partial load the pile can be empty here, and the null item then ends the pickup.
        Store* store = _Store.Get();
        CollectibleLayout* pile = store ? store->_CollectibleLayout.Get() : nullptr;
        Collectible* item = pile ? pile->TakeLast() : nullptr;
        if (!item) break;
        pile->CheckQty();  // room again: its FULL sign goes
        // A tween still running under this id would go on moving the item while the stack arranges
        // it.
        Tween::Kill(item->CachedID);
        item->SetColliderEnabled(false);
        _Collectibles.push_back(item);
        if (Transform* stack = _Layout.Get()) item->GetTransform().SetParent(stack, false);
        item->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
        item->GetTransform().SetLocalScale(Vec3(1.f));
        ArrangeHolder(_Layout.Get());
        if (Transform* v = item->Visual()) v->GetSceneObject().SetActive(false);
        co_await NextFrame{};
        // Dropped from above the helper onto its stack (the item may be gone on a reload).
        if (std::find(_Collectibles.begin(), _Collectibles.end(), item) != _Collectibles.end())
            item->DropToLayout(CarryPosition(), false);
        co_await Helper::WaitFor(kBetweenPickups);
    }
    co_await Helper::WaitFor(kBeforeLeaving);
    // Cleared before the handover, so IsPickingUp is already false when GotoDestination runs.
    pickup_ = {};
    GotoDestination();
}

void HelperCowboy::StartDropping() {
    StopRoutine(drop_);
    drop_ = StartRoutine(Drop());
}

Routine HelperCowboy::Drop() {
    for (;;) {
        // References to destroyed items are removed first, so a load of nothing else counts as
        // empty and ends the drop.
        std::erase_if(_Collectibles, [](const Ref<Collectible>& c) { return !c; });
        if (_Collectibles.empty() || StopsDelivering()) break;
        co_await WaitUntil{[this] { return DestinationHasRoom() || StopsDelivering(); }};
        // The wait ends for either reason, so the stop is tested again before an item is taken off
        // the stack.
        if (StopsDelivering()) break;
        Collectible* item = _Collectibles.back().Get();
        // The newest item goes first, and it leaves the list before PutIntoDestination, which lets
        // an override put a refused item back.
        _Collectibles.pop_back();
        if (!item) continue;
        PutIntoDestination(*item);
        ArrangeHolder(_Layout.Get());
        if (Transform* v = item->Visual()) v->GetSceneObject().SetActive(false);
        co_await NextFrame{};
        item->DropToLayout(CarryPosition(), false);
        co_await Helper::WaitFor(kBetweenDrops);
    }
    co_await Helper::WaitFor(kBeforeLeaving);
    // GotoStore stops whatever drop_ holds. Cleared first, it no longer names this routine, which
    // is still running and about to make that call.
    drop_ = {};
    ++deliveries;
    OnDeliveryDone();
    GotoStore();
}

}  // namespace gulch
