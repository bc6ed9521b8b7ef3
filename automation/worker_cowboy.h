#pragma once
// WorkerCowboy: a hand that belongs to a store. It asks the store for a
// standing resource, walks to it, cuts it with its animation (each event of
// the cutting clip is one hit, CutResource), stacks the goods of every hit on
// its back, and once its hits are spent carries the stack to the store's pile
// and unloads it there, one item per frame. Then it asks again. Workers start
// by themselves half a second after they are created and are not saved.
//
// States: waiting for the store -> walking to a resource -> cutting (hits 2 s
// apart) -> the next resource (it fell with hits left) or walking to the pile
// (hits spent) -> dropping -> waiting for the store. hitCount refills only at
// the pile.
//
// One errand at a time: a worker already on its way to the pile (or unloading)
// ignores a second order to go there, a worker waiting for the store asks it
// only once, and a worker that has left its resource delivers no more hits.
#include "goods/store.h"
#include "player/nav_agent.h"

#include <vector>

namespace gulch {

class Animator;
class Collectible;
class ParticleSystem;
class Resource;

class WorkerCowboy final : public NavAgent, public StoreWorker {
    GULCH_OBJECT(WorkerCowboy, NavAgent)
public:
    Ref<Store> _Store;                      // the store it cuts for
    std::vector<Ref<SceneObject>> tools;    // one per resource kind: Tree, Berry, HayFarm
    Ref<ParticleSystem> slashEffect;        // every hit on a tree
    Ref<ParticleSystem> impactEffect;       // every hit
    Ref<Transform> _Layout;                 // the stack on its back
    Ref<Resource> currentResource;
    int hitCount = 0;                       // hits left on this trip
    int maxHitCount = 3;                    // hits per trip [>= 1]
    int CachedID = 0;                       // instance id: the id of its tweens
    std::vector<Ref<Collectible>> _Collectibles;  // carried, oldest first
    Ref<Animator> scissor;                  // the berry shears' own animator

    // Sent by the store to cut `resource`.
    void GotoResource(Resource& resource) override;
    // One hit (the cutting clip's event).
    void CutResource();

    // Where an errand stands, for tests and the inspector.
    bool IsGoingToPile() const { return toPile_; }
    bool IsWaitingForStore() const { return askedStore_; }
    int DropRoutinesStarted() const { return dropsStarted_; }
    int StoreRequests() const { return storeRequests_; }

    std::vector<Ref<SceneObject>>& WorkerTools() override { return tools; }
    int CarriedCount() const override { return int(_Collectibles.size()); }
    const Object& WorkerObject() const override { return *this; }

    void Awake() override;

private:
    void AskStore();
    void WalkTo(Vec3 point, void (WorkerCowboy::*then)());
    void SettleAtResource();
    void ArriveAtResource();
    void StartCutting();
    void SetCutting(bool on);
    void HideTools();
    void GotoPile();
    Routine CutRoutine(Ref<Resource> resource);
    Routine SpawnRoutine(Ref<Resource> resource);
    Routine DropRoutine();
    void StartDropRoutine();
    RoutineHandle walk_;
    RoutineHandle cut_;
    RoutineHandle drop_;
    bool cutting_ = false;   // at its resource, swinging
    bool toPile_ = false;    // on its way to the pile or unloading
    bool askedStore_ = false;
    int dropsStarted_ = 0;
    int storeRequests_ = 0;
};

}  // namespace gulch
