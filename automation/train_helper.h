#pragma once
// TrainHelper: carries goods from its store's pile to one wagon of the train.
// With its load it waits at the pile until the train stands at the station on
// a goods visit and its wagon still takes goods; then it walks to the wagon
// and hands the items over one by one. Each item counts into the wagon's order
// and earns its pay exactly as the player's deliveries do. It stops as soon
// as the wagon has reported its order or the train leaves, and takes what it
// still carries back to the pile.
#include "automation/helper_cowboy.h"

namespace gulch {

class Buggy;

class TrainHelper final : public HelperCowboy {
    GULCH_OBJECT(TrainHelper, HelperCowboy)
public:
    Ref<Buggy> _Buggy;  // the wagon it loads

    void GotoDestination() override;
    // The wagon takes goods now: the train waits at the station on a goods
    // visit and the wagon has not reported its order.
    bool WagonTakesGoods() const;
    bool IsWaitingForTrain() const { return bool(waiting_); }

protected:
    bool DestinationHasRoom() override;
    void PutIntoDestination(Collectible& item) override;
    bool StopsDelivering() override;

private:
    Routine WaitForTrain();
    RoutineHandle waiting_;
};

}  // namespace gulch
