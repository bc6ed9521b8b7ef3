/*
 * Supplies the destination half of the carrying loop for a train wagon, with a wait for the train
 * put before the walk. WagonTakesGoods is the single condition behind that wait, the room test and
 * the early end of a drop.
 */
#include "automation/train_helper.h"

#include "commerce/buggy.h"
#include "commerce/train.h"
#include "goods/collectible.h"
#include "platform/core/log.h"

namespace gulch {

GULCH_DEFINE(TrainHelper) {
    t.Field("_Buggy", &TrainHelper::_Buggy);
    t.Op("WagonTakesGoods", &TrainHelper::WagonTakesGoods);
    t.Op("IsWaitingForTrain", &TrainHelper::IsWaitingForTrain);
}

bool TrainHelper::WagonTakesGoods() const {
    const Buggy* buggy = _Buggy.Get();
    const Train* train = buggy ? buggy->_Train.Get() : nullptr;
    return train && !buggy->isDone && train->_TrainData.isWaiting && !train->_TrainData.isGold;
}

void TrainHelper::GotoDestination() {
    if (!_Buggy) {
        log::Warning("{} has no wagon to load", GetName());
        return;
    }
    // A repeated call replaces the earlier wait, so one arrival does not send the helper off
    // twice.
    StopRoutine(waiting_);
    waiting_ = StartRoutine(WaitForTrain());
}

Routine TrainHelper::WaitForTrain() {
    co_await WaitUntil{[this] { return WagonTakesGoods(); }};
    waiting_ = {};
    // The train may leave during this walk. Drop tests StopsDelivering before its first item, so
    // the load then stays on the stack.
    if (Buggy* buggy = _Buggy.Get()) SetDestination(buggy->GetTransform().Position(), [this] { StartDropping(); });
}

// WagonTakesGoods must come first: it is false without a wagon, which keeps _Buggy from being
// followed when null.
bool TrainHelper::DestinationHasRoom() { return WagonTakesGoods() && _Buggy->HasRoom(); }

bool TrainHelper::StopsDelivering() { return !WagonTakesGoods(); }

void TrainHelper::PutIntoDestination(Collectible& item) {
    Buggy* buggy = _Buggy.Get();
    if (buggy && buggy->AcceptHelperItem(item)) return;
    // Refused after all (the room test ran this very frame, so only a wagon
    // gone since): the item stays on the helper's stack.
    _Collectibles.emplace_back(&item);
}

}  // namespace gulch
