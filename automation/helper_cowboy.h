#pragma once
// HelperCowboy: a hired hand that carries goods from its store's pile to one
// destination, over and over. Until hired it stands idle and waves now and
// then; the hiring pad's callback (GotoStore) starts its first trip, and the
// pad replays it at every start, so a bought helper is never saved.
//
// A trip: walk to the store's pile -> pick up one item every 0.2 s until it
// carries more than maxCollectible (or the pile runs dry with a partial load)
// -> 0.5 s later walk to the destination (GotoDestination, per kind) -> drop
// one item every 0.1 s while the destination has room -> 0.5 s after the last,
// the kind's end of delivery -> back to the pile. The goods are the pile's own
// items changing owner; the player's counters never see them.
//
// One trip at a time: a new GotoStore (a replayed hiring callback) stops the
// pickup and drop routines of the trip under way and starts again.
#include "player/nav_agent.h"

#include <vector>

namespace gulch {

class Collectible;
class Store;

class HelperCowboy : public NavAgent {
    GULCH_OBJECT(HelperCowboy, NavAgent)
public:
    Ref<Store> _Store;                          // the store whose pile it empties
    int maxCollectible = 4;                     // stops picking up once it carries more [>= 0]
    std::vector<Ref<Collectible>> _Collectibles;  // carried, oldest first
    Ref<Transform> _Layout;                     // the stack on its back; its layout arranges the items
    bool isWorking = false;                     // hired: the waving is over for good
    RoutineHandle _WaveHands;
    int deliveries = 0;                         // loads delivered since the scene loaded

    // Starts (or continues) working: stops waving, walks to the store's pile and picks up.
    void GotoStore();
    // Walks to the kind's destination with the load; the base does nothing.
    virtual void GotoDestination() {}

    int CarriedCount() const { return int(_Collectibles.size()); }
    // Where a trip stands, for tests and the inspector.
    bool IsPickingUp() const;
    bool IsDropping() const;

    void Start() override;

protected:
    HelperCowboy() = default;

    // Starts the drop routine at the destination (one at a time).
    void StartDropping();
    // The kind's destination has room for one more item (tested each frame).
    virtual bool DestinationHasRoom() { return false; }
    // Puts the item into the kind's target (its list, its qty, its parent).
    virtual void PutIntoDestination(Collectible& /*item*/) {}
    // What the kind does once its load is delivered, before walking back.
    virtual void OnDeliveryDone() {}
    // The delivery ends early (a buggy that has reported its order).
    virtual bool StopsDelivering() { return false; }
    // Where the items fly from: the helper's own position.
    Vec3 CarryPosition() const;
    // Walks to the point and calls the member `then` there (a new walk replaces the last).
    void WalkTo(Vec3 point, void (HelperCowboy::*then)());

private:
    Routine WaveHands();
    Routine Pickup();
    Routine Drop();
    void StartPickup();
    Transform* PileTransform() const;
    RoutineHandle pickup_;
    RoutineHandle drop_;
    RoutineHandle walk_;
};

}  // namespace gulch
