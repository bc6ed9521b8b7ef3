#pragma once
// Store: groups the resources of one area with a pile and a shop. Worker
// cowboys of the store cut its resources and carry the goods to its pile;
// the store tells an idle worker which resource to cut next (CheckResources).
#include "platform/scene/component.h"

#include <vector>

namespace gulch {

class CollectibleLayout;
class Resource;
class SceneObject;

// What the dispatcher needs of a worker (the worker cowboys implement it).
class StoreWorker {
public:
    virtual ~StoreWorker() = default;
    // The tools the worker holds, hidden while it is being dispatched.
    virtual std::vector<Ref<SceneObject>>& WorkerTools() = 0;
    // Goods items the worker carries.
    virtual int CarriedCount() const = 0;
    // Sends the worker to cut `resource`.
    virtual void GotoResource(Resource& resource) = 0;
    // The worker's own object: its death ends a pending dispatch.
    virtual const Object& WorkerObject() const = 0;
};

class Store : public Behaviour {
    GULCH_OBJECT(Store, Behaviour)
public:
    std::vector<Ref<Resource>> _Resources;      // filled at start by the resources of this store
    Ref<CollectibleLayout> _CollectibleLayout;  // the store's pile

    // Hides the worker's tools and, outside a battle, sends it to a random
    // standing resource as soon as there is one it may cut (see store.cpp).
    void CheckResources(StoreWorker* _Worker);

private:
    Routine Dispatch(StoreWorker* worker, ObjectId workerId);
    // Whether the pile has room (shows or hides its full warning).
    bool PileHasRoom();
    bool reportedEmpty_ = false;
};

}  // namespace gulch
