/*
 * Runs the worker's errand as a chain of walks, delayed calls and routines, each of which starts
 * the next. AskStore calls the store, and the answer comes in through GotoResource, which walks
 * the worker to the resource and sets it cutting. Each hit then starts CutRoutine, which paces the
 * swings, and SpawnRoutine, which stacks the goods and counts the hit. Either of them can send the
 * worker to the pile, where DropRoutine unloads and asks again. The flags askedStore_, cutting_
 * and toPile_ tell late callbacks which leg is current, so each change of leg must update them.
 */
#include "automation/worker_cowboy.h"

#include "automation/walk_near.h"

#include "commerce/shop.h"
#include "frame/constants.h"
#include "frame/extentions.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/resource.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/render/scene/particle_system.h"
#include "platform/tween/tween.h"

namespace gulch {

GULCH_DEFINE(WorkerCowboy) {
    t.Field("_Store", &WorkerCowboy::_Store);
    t.Field("tools", &WorkerCowboy::tools);
    t.Field("slashEffect", &WorkerCowboy::slashEffect);
    t.Field("impactEffect", &WorkerCowboy::impactEffect);
    t.Field("_Layout", &WorkerCowboy::_Layout);
    t.Field("currentResource", &WorkerCowboy::currentResource);
    t.Field("hitCount", &WorkerCowboy::hitCount);
    t.Field("maxHitCount", &WorkerCowboy::maxHitCount);
    t.Field("_Collectibles", &WorkerCowboy::_Collectibles);
    t.Field("scissor", &WorkerCowboy::scissor);
    t.Op("CutResource", &WorkerCowboy::CutResource);
    t.Op("CarriedCount", &WorkerCowboy::CarriedCount);
    t.Op("IsGoingToPile", &WorkerCowboy::IsGoingToPile);
    t.Op("IsWaitingForStore", &WorkerCowboy::IsWaitingForStore);
    t.Op("StoreRequests", &WorkerCowboy::StoreRequests);
    t.Op("DropRoutinesStarted", &WorkerCowboy::DropRoutinesStarted);
}

namespace {
constexpr float kFirstAsk = 0.5f;
constexpr float kSettleAtResource = 0.25f;
constexpr float kTurnSeconds = 0.3f;
constexpr float kBetweenHits = 2.f;
constexpr float kBeforeUnloading = 0.35f;
constexpr float kBeforeAsking = 0.5f;
}  // namespace

void WorkerCowboy::Awake() {
    NavAgent::Awake();
    HideTools();
    hitCount = maxHitCount;
    CachedID = GetInstanceID();
    Tween::DelayedCall(kFirstAsk, [this] { AskStore(); }).SetTarget(this);
}

// askedStore_ stays set until GotoResource clears it, so calls made in between are dropped and not
// counted in storeRequests_.
void WorkerCowboy::AskStore() {
    if (askedStore_) return;  // one dispatch at a time
    Store* store = _Store.Get();
    if (!store) {
        log::Warning("{} has no store to work for", GetName());
        return;
    }
    // Set before the store is called: if the store answers at once through GotoResource, setting
    // it afterwards would undo that reset and block later requests.
    askedStore_ = true;
    ++storeRequests_;
    store->CheckResources(this);
}

void WorkerCowboy::HideTools() {
    for (const Ref<SceneObject>& tool : tools)
        if (SceneObject* o = tool.Get()) Extentions::Hide(*o);
}

// Berries need two animators in step, the worker's and the shears'. The kind is read from
// currentResource, so that must be set before this call.
void WorkerCowboy::SetCutting(bool on) {
    PlayAnim(AnimatorParams::Cutting, on);
    const Resource* r = currentResource.Get();
    if (Animator* shears = scissor.Get(); shears && r && r->_ResourceType == ResourceType::Berry)
        shears->SetBool(AnimatorParams::Cutting, on);
}

void WorkerCowboy::GotoResource(Resource& resource) {
    askedStore_ = false;
    // Clip events that still arrive during the walk are ignored by CutResource until
    // ArriveAtResource sets this again.
    cutting_ = false;
    if (Animator* a = Anim.Get()) a->Play("Movement");
    currentResource = &resource;
    SetCutting(false);
    WalkTo(resource.GetTransform().Position(), &WorkerCowboy::SettleAtResource);
}

void WorkerCowboy::WalkTo(Vec3 point, void (WorkerCowboy::*then)()) {
    SetDestination(point);
    // An earlier walk left running would also reach its end and call its own arrival step.
    StopRoutine(walk_);
    walk_ = StartRoutine(WalkNear(*this, point, StoppingDistance(), [this, then] { (this->*then)(); }));
}

void WorkerCowboy::SettleAtResource() {
    // The CachedID lets GotoPile cancel this pause, so a worker sent to the pile does not start
    // cutting.
    Tween::DelayedCall(kSettleAtResource, [this] { ArriveAtResource(); }).SetId(CachedID).SetTarget(this);
}

void WorkerCowboy::ArriveAtResource() {
    Resource* r = currentResource.Get();
    // Cut down by someone else on the way: ask for another.
    if (!r || r->isCutted) {
        AskStore();
        return;
    }
    if (Animator* a = Anim.Get()) a->Play(ResourceTypeName(r->_ResourceType));
    Tween::LookAt(GetTransform(), r->GetTransform().Position(), kTurnSeconds, true).SetId(CachedID);
    // The kind's number is the index into tools, so their order must match the enum. With three
    // tools, kinds 0 to 2 show one and a higher kind shows none.
    const auto kind = std::size_t(r->_ResourceType);
    if (kind < tools.size())
        if (SceneObject* tool = tools[kind].Get()) Extentions::Show(*tool);
    cutting_ = true;
    SetCutting(true);
}

void WorkerCowboy::CutResource() {
    // A swing that ends after the worker left its resource is no hit.
    if (!cutting_ || toPile_) return;
    Resource* r = currentResource.Get();
    if (!r) return;
    // The swing stops at each hit; CutRoutine starts it again after its wait, which is what spaces
    // the hits.
    SetCutting(false);
    StopRoutine(cut_);
    cut_ = StartRoutine(CutRoutine(r));
    if (ParticleSystem* fx = impactEffect.Get()) fx->Play();
    if (r->_ResourceType == ResourceType::Tree)
        if (ParticleSystem* fx = slashEffect.Get()) fx->Play();
}

// Takes a Ref and resolves it again after the wait, because the resource may be gone or felled by
// then.
Routine WorkerCowboy::CutRoutine(Ref<Resource> resource) {
    if (Resource* r = resource.Get(); r && !r->isCutted) {
        // This handle is not kept, so stopping cut_ does not stop the spawning: goods of the last
        // hit still reach the stack.
        StartRoutine(SpawnRoutine(resource));
        r->OnCutResource(false);
        co_await Helper::WaitFor(kBetweenHits);
        if (Resource* still = resource.Get(); still && !still->isCutted) {
            // The worker may have been sent to the pile during the wait, and must not swing on its
            // way there.
            if (cutting_ && !toPile_) SetCutting(true);
            co_return;
        }
    }
    // Cleared before GotoPile, which stops cut_: the handle would otherwise still name the routine
    // that is making the call.
    cut_ = {};
    if (toPile_) co_return;
    cutting_ = false;
    // With three hits per trip, a resource that falls on the second leaves one, so the worker asks
    // for another resource; at zero it unloads.
    if (hitCount <= 0) GotoPile();
    else AskStore();
}

// Adds one item per frame and counts the hit only after the last, so the trip to the pile never
// starts halfway through a hit's goods. A hit is spent even if the resource is gone or the pool
// gives no item. With maxHitCount 3 the count runs 2, 1, 0, and the third hit calls GotoPile.
Routine WorkerCowboy::SpawnRoutine(Ref<Resource> resource) {
    Resource* r = resource.Get();
    PoolManager* pools = Manager::PoolManager();
    const int qty = r ? r->resourceQty : 0;
    const Vec3 from = r ? r->GetTransform().Position() : GetTransform().Position();
    const Ref<PooledObjectSO> kind = r ? r->collectibleSO : Ref<PooledObjectSO>{};
    for (int i = 0; i < qty && pools; ++i) {
        auto* item = dynamic_cast<Collectible*>(pools->GetFromPool(kind));
        if (!item) break;
        // A pooled item may still have a tween from its earlier use, which would go on moving it
        // on the stack.
        Tween::Kill(item->CachedID);
        item->count = 1;
        item->SetColliderEnabled(false);
        if (Transform* stack = _Layout.Get()) item->GetTransform().SetParent(stack, false);
        // The parent is set without keeping the world pose, so the local rotation and scale left
        // from earlier use are reset here.
        item->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
        item->GetTransform().SetLocalScale(Vec3(1.f));
        if (Transform* v = item->Visual()) v->GetSceneObject().SetActive(false);
        co_await NextFrame{};
        _Collectibles.emplace_back(item);
        ArrangeHolder(_Layout.Get());
        item->DropToLayout(from, false);
    }
    --hitCount;
    if (hitCount <= 0) GotoPile();
}

void WorkerCowboy::GotoPile() {
    // Sent twice when the last hit also fells the resource: one trip only.
    if (toPile_) return;
    Store* store = _Store.Get();
    CollectibleLayout* pile = store ? store->_CollectibleLayout.Get() : nullptr;
    if (!pile) {
        log::Warning("{} has no store pile to unload at", GetName());
        return;
    }
    // Set only once a pile is found, and held until DropRoutine ends; meanwhile CutResource and
    // further GotoPile calls do nothing.
    toPile_ = true;
    cutting_ = false;
    StopRoutine(cut_);
    // Ends the turn towards the resource and a pending settle call, which would otherwise act
    // during the walk.
    Tween::Kill(CachedID);
    SetCutting(false);
    if (Animator* a = Anim.Get()) a->Play("Movement");
    HideTools();
    WalkTo(pile->GetTransform().Position(), &WorkerCowboy::StartDropRoutine);
}

void WorkerCowboy::StartDropRoutine() {
    StopRoutine(drop_);
    ++dropsStarted_;
    drop_ = StartRoutine(DropRoutine());
}

// Unloads from the back of the list, newest item first, one per frame. The store and its pile are
// looked up again for each item since they may vanish between frames; whatever is left then stays
// in _Collectibles.
Routine WorkerCowboy::DropRoutine() {
    co_await Helper::WaitFor(kBeforeUnloading);
    hitCount = maxHitCount;
    for (;;) {
        // Items destroyed while carried are removed first, so the back of the list can be used
        // without a null check.
        std::erase_if(_Collectibles, [](const Ref<Collectible>& c) { return !c; });
        if (_Collectibles.empty()) break;
        Store* store = _Store.Get();
        CollectibleLayout* pile = store ? store->_CollectibleLayout.Get() : nullptr;
        if (!pile) break;
        // The pile's capacity holds back only the next trip: the whole stack is unloaded.
        Collectible* item = _Collectibles.back().Get();
        _Collectibles.pop_back();
        // Read before the pile takes the item, so that DropToLayout gets the spot on the worker's
        // back as its start.
        const Vec3 from = item->GetTransform().Position();
        pile->AddItem(item);
        pile->CheckQty();
        if (Transform* v = item->Visual()) v->GetSceneObject().SetActive(false);
        ArrangeHolder(_Layout.Get());
        co_await NextFrame{};
        item->DropToLayout(from, false);
    }
    co_await Helper::WaitFor(kBeforeAsking);
    drop_ = {};
    // Cleared before AskStore, so that if a new errand begins inside that call, its hits are not
    // ignored.
    toPile_ = false;
    AskStore();
}

}  // namespace gulch
