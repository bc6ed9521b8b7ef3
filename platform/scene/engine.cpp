/*
 * Builds, activates, finds and destroys scene objects, and drives their behaviours, routines,
 * delayed invocations and systems through the frame. A new behaviour comes in through
 * OnComponentAttached, which runs its creation call or holds it until the outermost batch ends;
 * RunAwake leads to RunEnable, which queues the first-frame call that ProcessStarts makes. Step
 * calls the per-frame hooks from sorted lists that MergeNewBehaviours keeps up to date. Callbacks
 * can re-enter much of this, so lists being walked have entries nulled rather than erased, and
 * flags are set before the callback they guard.
 */
#include "platform/scene/engine.h"

#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/scene/tree_version.h"

#include <algorithm>
#include <iterator>
#include <cassert>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace gulch {
namespace {
// Set by the constructor and cleared by the destructor; null outside that span, which is why
// Current can return null while Get asserts.
Engine* g_current = nullptr;

// Handed to the reflection layer as its routine starter. An owner that is not a behaviour cannot
// hold a routine, so the routine is dropped without a message.
void StartOwnedRoutine(Object* owner, Routine r) {
    if (auto* b = dynamic_cast<Behaviour*>(owner)) b->StartRoutine(std::move(r));
}

// Lifecycle callbacks may destroy anything at once (DestroyImmediate), so code
// that goes on after a callback checks its objects by id, never by pointer.
bool Alive(ObjectId id, const Object* o) { return Object::Lookup(id) == o; }
// The cast is unchecked: pass only ids that were taken from a SceneObject. Callers test the result
// for null, as the object may have gone since.
SceneObject* LookupObject(ObjectId id) { return static_cast<SceneObject*>(Object::Lookup(id)); }
// Packs both halves of an id into one hashable number: index 3 with generation 2 gives
// 0x0000000300000002. Keeping the generation tells a reused index from its earlier holder.
std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

// Brackets one part of the frame for the probe, when there is one.
struct ProbeScope {
    FrameProbe* probe;
    ProbeScope(FrameProbe* p, const char* part, const EngineSystem* s = nullptr) : probe(p) {
        if (probe) probe->Begin(part, s);
    }
    ~ProbeScope() {
        if (probe) probe->End();
    }
    // A copy would call End a second time for a single Begin.
    ProbeScope(const ProbeScope&) = delete;
    ProbeScope& operator=(const ProbeScope&) = delete;
};

}  // namespace

// Sort key of the lifecycle calls: execution order, then creation order.
struct BehaviourOrder {
    static bool Less(const Behaviour* a, const Behaviour* b);
};

Engine::Engine() {
    assert(!g_current && "one engine at a time");
    g_current = this;
    Scheduler::SetCurrent(&scheduler_);
    reflect::SetRoutineStarter(&StartOwnedRoutine);
    // Room made up front, so a list does not reallocate during play until it passes this size.
    for (auto& list : lists_) list.reserve(4096);
    newBehaviours_.reserve(256);
    startQueue_.reserve(256);
}

Engine::~Engine() {
    // Routines go before the objects, so none is left to resume on an owner that is being torn
    // down.
    scheduler_.Clear();
    for (SceneSlot slot : {SceneSlot::Active, SceneSlot::Persistent, SceneSlot::Template}) DestroyRoots(slot);
    // A second time, for routines that callbacks started while the roots were being destroyed.
    scheduler_.Clear();
    // Systems must outlast the objects, because DestroyNow reports each object to them through
    // OnDestroyObject.
    systems_.clear();
    assets_.Clear();
    if (Scheduler::Current() == &scheduler_) Scheduler::SetCurrent(nullptr);
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Get() {
    assert(g_current);
    return *g_current;
}
Engine* Engine::Current() { return g_current; }

// Returns the live list, not a copy. Compacting writes each object's index back to rootSlot_,
// which RemoveRootEntry relies on. A caller that adds or destroys roots while looping must copy
// the entries first, as DestroyRoots does.
const std::vector<SceneObject*>& Engine::RootsOf(SceneSlot slot) const {
    auto& list = roots_[static_cast<int>(slot)];
    list.Compact([](SceneObject& o, std::size_t i) { o.rootSlot_ = i; });
    return list.Items();
}

void Engine::AddRootEntry(SceneObject& o, SceneSlot slot) {
    o.rootList_ = static_cast<int>(slot);
    o.rootSlot_ = roots_[o.rootList_].PushBack(&o);
}

// A rootList_ of -1 means the object is not listed as a root, so a second call does nothing.
void Engine::RemoveRootEntry(SceneObject& o) {
    if (o.rootList_ < 0) return;
    auto& list = roots_[o.rootList_];
    if (list.Remove(o.rootSlot_, &o)) list.Compact([](SceneObject& x, std::size_t i) { x.rootSlot_ = i; });
    o.rootList_ = -1;
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::NewObject(std::string name, Transform* parent, SceneSlot slot) {
    // The transform becomes component 0 of the new object. Instantiate counts on that when it
    // starts copying components at index 1.
    auto* o = new SceneObject();
    o->name_ = std::move(name);
    o->sequence_ = ++sequence_;
    // A parent's slot wins over the argument, so a tree never mixes slots at creation.
    o->slot_ = parent ? parent->GetSceneObject().slot_ : slot;
    auto* t = new Transform();
    t->owner_ = o;
    o->transform_ = t;
    o->components_.emplace_back(t);
    if (parent) {
        t->parent_ = parent;
        parent->AddChild(*t);
        o->activeInHierarchy_ = o->activeSelf_ && parent->GetSceneObject().activeInHierarchy_;
    } else {
        AddRootEntry(*o, o->slot_);
        // A template root is never active in the hierarchy, and its children inherit that. This is
        // what holds back the creation calls of behaviours on templates.
        o->activeInHierarchy_ = o->activeSelf_ && o->slot_ != SceneSlot::Template;
    }
    return o;
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, SceneSlot::Active);
}

SceneObject* Engine::CreateTemplate(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, SceneSlot::Template);
}

// Looks for a root by the part before the first slash, then hands the rest to Transform::Find:
// "Gun/Barrel" takes the root "Gun" and searches it for "Barrel". The first root of that name that
// is not being destroyed decides the result, so a failed search inside it gives null without
// trying the next.
SceneObject* Engine::FindTemplate(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (SceneObject* o : RootsOf(SceneSlot::Template)) {
        if (o->destroying_ || o->name_ != head) continue;
        if (slash == std::string_view::npos) return o;
        Transform* t = o->GetTransform().Find(name.substr(slash + 1));
        return t ? &t->GetSceneObject() : nullptr;
    }
    return nullptr;
}

namespace {
// Translates references while fields are copied, from members of the original tree to their
// counterparts in the copy.
struct Remapper : reflect::CopyContext {
    std::unordered_map<std::uint64_t, ObjectId> map;
    static std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
    void Add(const Object& from, const Object& to) { map[Key(from.Id())] = to.Id(); }
    // An id outside the copied tree is returned unchanged, so the copy goes on sharing what the
    // original refers to elsewhere.
    ObjectId Remap(ObjectId original) override {
        auto it = map.find(Key(original));
        return it == map.end() ? original : it->second;
    }
};
}  // namespace

// Works in two phases inside one batch: clone builds the whole tree with empty components, then
// CopyRecord fills their fields. A field may refer to an object that is cloned later, so the id
// map has to be complete before the first field is copied.
SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent, bool keepWorldPose) {
    BeginBatch();
    Remapper remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<SceneObject*(const SceneObject&, Transform*)> clone = [&](const SceneObject& src, Transform* p) {
        SceneObject* dst = new SceneObject();
        dst->name_ = src.name_;
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        dst->sequence_ = ++sequence_;
        // The copy takes its slot from the new parent, not from the original: a template
        // instantiated without a parent becomes an ordinary object of the active scene.
        dst->slot_ = p ? p->GetSceneObject().slot_ : SceneSlot::Active;
        auto* t = new Transform();
        t->owner_ = dst;
        dst->transform_ = t;
        dst->components_.emplace_back(t);
        t->localPosition_ = src.transform_->localPosition_;
        t->localRotation_ = src.transform_->localRotation_;
        t->localScale_ = src.transform_->localScale_;
        if (p) {
            t->parent_ = p;
            p->AddChild(*t);
            dst->activeInHierarchy_ = dst->activeSelf_ && p->GetSceneObject().activeInHierarchy_;
        } else {
            AddRootEntry(*dst, dst->slot_);
            dst->activeInHierarchy_ = dst->activeSelf_ && dst->slot_ != SceneSlot::Template;
        }
        remap.Add(src, *dst);
        remap.Add(*src.transform_, *t);
        // Starts at 1 because component 0 is the transform, already made above.
        for (std::size_t i = 1; i < src.components_.size(); ++i) {
            const Component* sc = src.components_[i].get();
            auto* dc = static_cast<Component*>(sc->Type().CreateObject());
            // The rest of the copy goes on without this component. It gets no entry in the map, so
            // references to it in the copy keep the original's id.
            if (!dc) {
                log::Error("Component '{}' of '{}' cannot be copied (no factory)", sc->Type().Name(), src.name_);
                continue;
            }
            if (auto* sb = dynamic_cast<const Behaviour*>(sc)) static_cast<Behaviour*>(dc)->enabled_ = sb->enabled_;
            remap.Add(*sc, *dc);
            pairs.emplace_back(sc, dc);
            dc->owner_ = dst;
            dst->components_.emplace_back(dc);
        }
        // Children come after their parent is finished, since they read its slot and activity.
        for (Transform* c : src.transform_->Children()) clone(c->GetSceneObject(), t);
        return dst;
    };
    SceneObject* root = clone(original, parent);
    // Copies carry a suffix, as engines do; pools rename theirs to the kind's name.
    root->name_ = original.name_ + "(Clone)";
    // Without this the copied local pose is read relative to the new parent. With no rotation or
    // scaling, an original at local x 2 under a parent at x 3 stands at 5; copied under a parent
    // at x 10 it would stand at 12, and keepWorldPose puts it back at 5.
    if (parent && keepWorldPose) {
        root->transform_->SetPosition(original.GetTransform().Position());
        root->transform_->SetRotation(original.GetTransform().Rotation());
    }
    root->transform_->MarkDirty();
    for (auto& [src, dst] : pairs) reflect::CopyRecord(src->Type(), static_cast<const Object*>(src), static_cast<Object*>(dst), remap);
    // Creation calls only once every field of the whole copy is in place.
    for (auto& [src, dst] : pairs) OnComponentAttached(dst);
    // Creation calls run here, sorted across the whole copy, unless an outer batch is still open.
    EndBatch();
    return root;
}

SceneObject* Engine::Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
    // The outer batch delays the creation calls past the inner Instantiate, whose EndBatch merely
    // lowers the depth from 2 to 1. Awake therefore sees the requested position and rotation.
    BeginBatch();
    SceneObject* o = Instantiate(original, parent, false);
    o->GetTransform().SetPositionAndRotation(position, rotation);
    EndBatch();
    return o;
}

// Deferred destruction: the object is queued and goes when ProcessDestroyQueue runs, near the end
// of Step. A scene object is marked with its whole subtree at once, so searches and per-frame
// hooks skip it from now on.
void Engine::Destroy(Object* object) {
    if (!Object::IsLive(object)) return;
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        if (so->destroying_) return;
        std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
            o.destroying_ = true;
            for (Transform* c : o.transform_->Children()) mark(c->GetSceneObject());
        };
        mark(*so);
    } else if (dynamic_cast<Transform*>(object)) {
        log::Error("A transform cannot be destroyed on its own; destroy its object");
        return;
    } else if (auto* b = dynamic_cast<Behaviour*>(object)) {
        // A behaviour gets no mark here and keeps receiving its hooks until the queue is
        // processed. If it is queued twice, the second lookup by id finds nothing and is skipped.
        if (b->destroyed_) return;
    } else if (dynamic_cast<Asset*>(object)) {
        log::Error("Shared asset '{}' cannot be destroyed", object->GetName());
        return;
    }
    // An id rather than a pointer, as the object may be destroyed by another route before its
    // turn.
    destroyQueue_.push_back(object->Id());
}

// Runs the callbacks and deletes the subtree before returning, so the caller must not use pointers
// into it afterwards.
void Engine::DestroyImmediate(SceneObject* object) {
    if (Object::IsLive(object)) DestroyNow(*object);
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (!Object::IsLive(object)) return;
    // The whole tree moves, not just the given object, because a child cannot outlive its root.
    // Trees that are already persistent or are templates stay as they are.
    SceneObject* root = &object->GetTransform().Root()->GetSceneObject();
    if (root->slot_ != SceneSlot::Active) return;
    RemoveRootEntry(*root);
    AddRootEntry(*root, SceneSlot::Persistent);
    std::function<void(SceneObject&)> set = [&](SceneObject& o) {
        o.slot_ = SceneSlot::Persistent;
        for (Transform* c : o.transform_->Children()) set(c->GetSceneObject());
    };
    set(*root);
}

void Engine::ProcessDestroyQueue() {
    while (!destroyQueue_.empty()) {
        // Taken out before the walk, because callbacks may queue more objects. The outer loop
        // handles those in the same call.
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : batch) {
            Object* o = Object::Lookup(id);
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o)) DestroyNow(*so);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
        }
    }
}

void Engine::DestroyRoots(SceneSlot slot) {
    // Destroying a root edits the very list that RootsOf returns, so the ids are gathered first.
    std::vector<ObjectId> ids;
    for (SceneObject* o : RootsOf(slot)) ids.push_back(o->Id());
    // One root's OnDestroy may destroy another root.
    for (ObjectId id : ids)
        if (SceneObject* o = LookupObject(id)) DestroyNow(*o);
}

// Removes a behaviour from every list that holds a bare pointer to it. Entries are nulled, not
// erased, because a walk of the same list may be under way and erasing would shift the entries it
// has yet to reach. The dirty flag makes a later merge close the gaps.
void Engine::Unregister(Behaviour& b) {
    b.destroyed_ = true;
    for (int k = 0; k < kListCount; ++k) {
        auto& list = lists_[k];
        const std::size_t i = b.listSlot_[k];
        // A behaviour that was never merged has the largest possible slot number, which fails the
        // range test. Comparing the entry itself guards against a slot that now belongs to
        // another.
        if (i < list.size() && list[i] == &b) list[i] = nullptr;
    }
    std::replace(newBehaviours_.begin(), newBehaviours_.end(), &b, static_cast<Behaviour*>(nullptr));
    std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<Behaviour*>(nullptr));
    std::replace(batchAwake_.begin(), batchAwake_.end(), &b, static_cast<Behaviour*>(nullptr));
    for (auto& pass : awakePasses_) std::replace(pass.begin(), pass.end(), &b, static_cast<Behaviour*>(nullptr));
    behavioursDirty_ = true;
}

// Order matters: OnDisable, then the routines, then OnDestroy, then the lists, and the component
// itself last. The id is checked after the callbacks, since they may destroy the component along
// with its object.
void Engine::DestroyComponentNow(Component& c) {
    SceneObject& o = c.GetSceneObject();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        const ObjectId id = b->Id();
        RunDisable(*b);
        if (!Alive(id, b)) return;  // its object went with a callback
        b->StopAllRoutines();
        // A behaviour whose Awake never ran gets no OnDestroy either.
        if (b->awoken_ && !b->destroyed_) {
            b->destroyed_ = true;  // no routine may start from its OnDestroy
            b->OnDestroy();
        }
        if (!Alive(id, b)) return;
        Unregister(*b);
    }
    auto& list = o.components_;
    // Searched for only now, as the callbacks may have added or removed components. After the
    // erase c is gone, so only its object is used.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            list.erase(it);
            MarkTreeChanged(*o.transform_);
            break;
        }
}

// Destroys a subtree in separate passes: disable everything, call OnDestroy on everything, tell
// the systems, take in late children, unlink, delete. Because each pass finishes before the next
// begins, an OnDestroy can still reach other members of the tree that no callback has destroyed.
void Engine::DestroyNow(SceneObject& root) {
    // The subtree is held by id: OnDisable and OnDestroy may destroy, re-parent
    // or create objects, and every member is looked up again before use.
    std::vector<ObjectId> ids;
    // Parents are listed before their children; the deletion at the end depends on this order.
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        ids.push_back(o.Id());
        o.destroying_ = true;
        for (Transform* c : o.transform_->Children()) collect(c->GetSceneObject());
    };
    collect(root);
    for (ObjectId id : ids) {
        SceneObject* o = LookupObject(id);
        for (std::size_t i = 0; o && i < o->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                const ObjectId bid = b->Id();
                RunDisable(*b);
                if (Alive(bid, b)) b->StopAllRoutines();
                // Ends the loop through its condition when a callback took the whole object along.
                if (!Alive(id, o)) o = nullptr;
            }
        // From here on the object is out of the world: no routine can start on it.
        if (o) o->activeInHierarchy_ = false;
    }
    for (ObjectId id : ids) {
        SceneObject* o = LookupObject(id);
        for (std::size_t i = 0; o && i < o->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                const ObjectId bid = b->Id();
                // The flag is set before the call, so a nested destruction started from OnDestroy
                // does not call it again.
                if (b->awoken_ && !b->destroyed_) {
                    b->destroyed_ = true;
                    b->OnDestroy();
                }
                if (Alive(bid, b)) Unregister(*b);
                if (!Alive(id, o)) o = nullptr;
            }
    }
    for (ObjectId id : ids)
        if (SceneObject* o = LookupObject(id))
            for (auto& sys : systems_) sys->OnDestroyObject(*o);
    // Membership test for the passes below: it tells a member of the collected tree from an object
    // that a callback attached to it.
    std::unordered_set<std::uint64_t> doomed;
    for (ObjectId id : ids) doomed.insert(Key(id));
    // A child parented in by a callback goes the whole way too, callbacks included.
    for (bool again = true; again;) {
        // The nested DestroyNow runs callbacks and changes child lists, so the search starts over
        // after each find and ends when a full round turns up no outsider.
        again = false;
        for (ObjectId id : ids) {
            SceneObject* o = LookupObject(id);
            if (!o) continue;
            for (Transform* c : o->transform_->Children())
                if (!doomed.count(Key(c->GetSceneObject().Id()))) {
                    DestroyNow(c->GetSceneObject());
                    again = true;
                    break;
                }
            if (again) break;
        }
    }
    // Unlink every member whose parent lives on (the root, and any member a
    // callback moved out), then delete.
    for (ObjectId id : ids) {
        SceneObject* o = LookupObject(id);
        if (!o) continue;
        if (Transform* p = o->transform_->parent_) {
            // A parent that is deleted as well needs no unlinking. In a tree root, arm, hand, only
            // root is detached from what lives on.
            if (doomed.count(Key(p->GetSceneObject().Id()))) continue;
            p->RemoveChild(*o->transform_);
        } else {
            RemoveRootEntry(*o);
        }
    }
    // Backwards, so children go before their parents: with root, arm, hand collected, hand is
    // deleted first and root last. Each id is looked up again in case that member is already gone.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (SceneObject* o = LookupObject(*it)) delete o;
}

// ---------------------------------------------------------------- lifecycle

bool BehaviourOrder::Less(const Behaviour* a, const Behaviour* b) {
    // The lower order runs first, and the creation number settles ties: order -10 precedes order
    // 0, and within order 0 sequence 5 precedes sequence 9. Sequence numbers are unique, so two
    // different behaviours never compare equal.
    if (a->order_ != b->order_) return a->order_ < b->order_;
    return a->sequence_ < b->sequence_;
}

// Entry point for a new component; anything but a behaviour has no lifecycle and is left alone.
// The owner must already be set, as its activity decides whether Awake runs now, waits for the
// batch, or waits for activation.
void Engine::OnComponentAttached(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    b->order_ = b->Type().ExecutionOrder();
    b->sequence_ = ++sequence_;
    b->lists_ = HookListsOf(*b);
    // Registered even when the object is inactive. The walks skip it until its enabledCalled_ flag
    // is set, so activation needs no change to the lists.
    newBehaviours_.push_back(b);
    SceneObject& o = b->GetSceneObject();
    if (o.IsTemplate() || !o.activeInHierarchy_) return;  // creation waits for activation
    if (batchDepth_ > 0) batchAwake_.push_back(b);
    else RunAwake(*b);
}

// Batches nest, and each call needs its own EndBatch: a missing one would hold back creation calls
// for good.
void Engine::BeginBatch() { ++batchDepth_; }

void Engine::EndBatch() {
    if (--batchDepth_ > 0) return;
    // The batch is over while its creation calls run: what they create (a
    // component added, a template instantiated) gets its own creation calls at
    // once, as anywhere else. The pass stays reachable in awakePasses_ so a
    // destruction during a creation call nulls its entries.
    while (!batchAwake_.empty()) {
        awakePasses_.push_back(std::move(batchAwake_));
        batchAwake_.clear();
        const std::size_t pass = awakePasses_.size() - 1;
        std::stable_sort(awakePasses_[pass].begin(), awakePasses_[pass].end(), [](const Behaviour* a, const Behaviour* b) {
            // Nulled entries sort to the back, as Less would dereference them.
            if (!a || !b) return a != nullptr && b == nullptr;
            return BehaviourOrder::Less(a, b);
        });
        // Indexed each time: a nested pass may move the outer vector.
        for (std::size_t i = 0; i < awakePasses_[pass].size(); ++i) {
            // Taken out of the pass before it runs, so no pointer to it stays here while its
            // callback may delete it.
            Behaviour* b = std::exchange(awakePasses_[pass][i], nullptr);
            // Checked again because an earlier Awake in this pass may have created, destroyed or
            // deactivated this one. If its object was deactivated, Awake waits until ActivateTree
            // shows the object.
            if (b && !b->awoken_ && !b->destroyed_ && b->GetSceneObject().activeInHierarchy_) RunAwake(*b);
        }
        awakePasses_.pop_back();
    }
}

// Awake runs once, even for a disabled behaviour; only OnEnable depends on enabled_. The flag is
// set before the call so that toggling the object or the behaviour from inside Awake cannot run it
// again.
void Engine::RunAwake(Behaviour& b) {
    if (b.awoken_ || b.destroyed_) return;
    const ObjectId id = b.Id();
    b.awoken_ = true;
    b.Awake();
    if (Alive(id, &b) && !b.destroyed_ && b.enabled_ && b.GetSceneObject().activeInHierarchy_) RunEnable(b);
}

// enabledCalled_ records that OnEnable has run without a matching OnDisable. It keeps the two in
// pairs, whichever of activation and SetEnabled comes first.
void Engine::RunEnable(Behaviour& b) {
    if (b.enabledCalled_ || b.destroyed_) return;
    const ObjectId id = b.Id();
    b.enabledCalled_ = true;
    b.OnEnable();
    if (!Alive(id, &b) || b.destroyed_) return;
    // Start is owed once in a lifetime. startQueued_ prevents a second entry when a behaviour is
    // switched off and on again before the queue is processed.
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
}

// Does nothing unless OnEnable has run, so callers need not know whether the behaviour was ever
// enabled.
void Engine::RunDisable(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    b.OnDisable();
}

// Called after enabled_ has changed. On an inactive object nothing happens now: ActivateTree reads
// enabled_ when the object is next shown.
void Engine::OnBehaviourEnabledChanged(Behaviour& b) {
    SceneObject& o = b.GetSceneObject();
    if (o.IsTemplate() || !o.activeInHierarchy_ || b.destroyed_) return;
    if (b.enabled_) {
        // The behaviour may still be waiting in a batch for its creation call. RunAwake then makes
        // it early and goes on to RunEnable itself, and the batch skips it later.
        if (!b.awoken_) RunAwake(b);
        else RunEnable(b);
    } else {
        RunDisable(b);
    }
}

void Engine::SetActiveInternal(SceneObject& o, bool active) {
    o.activeSelf_ = active;
    Transform* p = o.transform_->parent_;
    // A root has no parent to ask, so it counts as having an active one unless it is a template.
    bool parentActive = p ? p->GetSceneObject().activeInHierarchy_ : o.slot_ != SceneSlot::Template;
    ActivateTree(o, parentActive);
}

// Brings a subtree in line with its own flags and its parent's state, running the callbacks on the
// way down. It stops where the stored state already matches: a child with activeSelf_ off stays
// false when its parent is shown, so nothing below that child needs a visit.
void Engine::ActivateTree(SceneObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_ && o.slot_ != SceneSlot::Template && !o.destroying_;
    if (now == o.activeInHierarchy_) return;
    // Stored before any callback, so a callback that flips the object back sees a real change and
    // runs the opposite pass itself.
    o.activeInHierarchy_ = now;
    const ObjectId self = o.Id();
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.components_[i].get());
        if (!b || b->destroyed_) continue;
        const ObjectId id = b->Id();
        if (now) {
            // Awake is owed on first activation even when the behaviour is disabled; RunAwake
            // checks enabled_ before going further.
            if (!b->awoken_) RunAwake(*b);
            else if (b->enabled_) RunEnable(*b);
        } else {
            RunDisable(*b);
            if (Alive(id, b)) b->StopAllRoutines();
        }
        // Destroyed, or a callback flipped it back (and so handled the rest).
        if (!Alive(self, &o) || o.activeInHierarchy_ != now) return;
    }
    // The children as they are now (callbacks may reparent them). Small
    // families stay on the stack: pooled goods and bullets are shown and
    // hidden many times a second and must not allocate.
    constexpr std::size_t kInline = 16;
    const std::vector<Transform*>& kids = o.transform_->Children();
    const std::size_t count = kids.size();
    ObjectId inlineIds[kInline];
    std::vector<ObjectId> heapIds;
    ObjectId* children = inlineIds;
    if (count > kInline) {
        heapIds.resize(count);
        children = heapIds.data();
    }
    // Ids are taken for all children before the first callback, because kids refers to the live
    // list.
    for (std::size_t i = 0; i < count; ++i) children[i] = kids[i]->GetSceneObject().Id();
    for (std::size_t i = 0; i < count; ++i) {
        const ObjectId id = children[i];
        if (!Alive(self, &o) || o.activeInHierarchy_ != now) return;
        SceneObject* c = LookupObject(id);
        // A child that a callback moved elsewhere is skipped, since reparenting already settled
        // its state under the new parent.
        if (c && c->transform_->parent_ == o.transform_) ActivateTree(*c, now);
    }
}

// Turns the children of holder into roots of the given slot, at the same world position and
// rotation. The child list is emptied first, and one batch spans the loop, so no creation call
// runs until every child has moved.
void Engine::MoveChildrenToSlot(SceneObject& holder, SceneSlot slot) {
    holder.transform_->CompactChildren();
    std::vector<Transform*> children = std::move(holder.transform_->children_.Items());
    holder.transform_->children_ = {};
    BeginBatch();
    for (Transform* t : children) {
        // Read while the parent link still exists, because the world pose depends on it. For a
        // root local and world values coincide, so they are stored as the local ones below.
        Vec3 wp = t->Position();
        Quat wr = t->Rotation();
        Vec3 ws = t->LossyScale();
        t->parent_ = nullptr;
        t->localPosition_ = wp;
        t->localRotation_ = wr;
        t->localScale_ = ws;
        t->MarkDirty();
        AdoptRoot(t->GetSceneObject(), slot);
    }
    EndBatch();
}

void Engine::MoveRootToSlot(SceneObject& root, SceneSlot slot) {
    if (root.transform_->parent_) root.transform_->SetParent(nullptr, true);
    // Removes the entry the root may already have, so that AdoptRoot adds the only one.
    RemoveRootEntry(root);
    AdoptRoot(root, slot);
}

// Relabels the whole tree with the slot and lists it as a root, then works out each member's
// activity afresh. Expects an object without a parent that is not in a root list.
void Engine::AdoptRoot(SceneObject& root, SceneSlot slot) {
    std::function<void(SceneObject&)> set = [&](SceneObject& x) {
        x.slot_ = slot;
        for (Transform* c : x.transform_->Children()) set(c->GetSceneObject());
    };
    set(root);
    AddRootEntry(root, slot);
    BeginBatch();
    std::function<void(SceneObject&)> queue = [&](SceneObject& x) {
        // Components attached while staged were never created: queue them now.
        bool now = x.activeSelf_ && slot != SceneSlot::Template &&
                   (!x.transform_->parent_ || x.transform_->parent_->GetSceneObject().activeInHierarchy_);
        // Written before the children are visited, since each child reads its parent's new value.
        x.activeInHierarchy_ = now;
        if (now)
            for (auto& c : x.components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                    if (!b->awoken_) batchAwake_.push_back(b);
        for (Transform* c : x.transform_->Children()) queue(c->GetSceneObject());
    };
    queue(root);
    // Runs the queued creation calls in execution order, or leaves them to an outer batch such as
    // the one in MoveChildrenToSlot.
    EndBatch();
}

// Runs after parent_ has changed and settles what follows from it: the root list, the slot and the
// activity. A null oldParent means the object was a root until now.
void Engine::OnReparented(SceneObject& o, Transform* oldParent) {
    Transform* p = o.transform_->parent_;
    if (!oldParent) {
        RemoveRootEntry(o);
    }
    if (!p) {
        AddRootEntry(o, o.slot_);
    } else {
        // The slot follows the new parent through the whole subtree, so an object hung under a
        // persistent one survives scene loads with it.
        SceneSlot slot = p->GetSceneObject().slot_;
        std::function<void(SceneObject&)> set = [&](SceneObject& x) {
            x.slot_ = slot;
            for (Transform* c : x.transform_->Children()) set(c->GetSceneObject());
        };
        set(o);
    }
    bool parentActive = p ? p->GetSceneObject().activeInHierarchy_ : o.slot_ != SceneSlot::Template;
    // An active object moved under a hidden parent gets its OnDisable calls here, and one moved
    // out of it gets OnEnable.
    ActivateTree(o, parentActive);
}

// The lists a behaviour joins: one per hook its class (or a class between it and
// Behaviour) declares, pause and quit sharing one. A class without a description
// of its own joins every list, as its hooks cannot be told.
std::uint8_t Engine::HookListsOf(const Behaviour& b) {
    const reflect::TypeInfo* t = &b.Type();
    std::uint8_t hooks = reflect::kAllHooks;
    // The description must belong to the exact class. A class that merely inherits Type() from its
    // base fails this test and keeps all hooks.
    if (t->Class() && *t->Class() == typeid(b)) {
        hooks = 0;
        const reflect::TypeInfo* root = &Behaviour::StaticType();
        // Collects hooks up to, but not including, Behaviour: a class that declares Update and
        // derives from one that declares LateUpdate joins both lists.
        for (; t && t != root; t = t->Base()) hooks |= t->DeclaredHooks();
    }
    std::uint8_t lists = 0;
    if (hooks & reflect::kHookApplication) lists |= 1u << kApplicationList;
    if (hooks & reflect::kHookFixedUpdate) lists |= 1u << kFixedList;
    if (hooks & reflect::kHookUpdate) lists |= 1u << kUpdateList;
    if (hooks & reflect::kHookLateUpdate) lists |= 1u << kLateList;
    return lists;
}

// Brings the hook lists up to date before a walk: closes the gaps Unregister left, then sorts in
// the newcomers. Afterwards each list is ordered by BehaviourOrder, holds no null, and agrees with
// the listSlot_ values.
void Engine::MergeNewBehaviours() {
    if (passDepth_ > 0) return;  // a walk of the lists is under way: merge before the next
    if (!behavioursDirty_ && newBehaviours_.empty()) return;
    const bool compact = behavioursDirty_;
    behavioursDirty_ = false;
    auto less = [](const Behaviour* a, const Behaviour* b) { return BehaviourOrder::Less(a, b); };
    // Must come before the sort, as the comparison dereferences both sides.
    std::erase(newBehaviours_, nullptr);
    std::sort(newBehaviours_.begin(), newBehaviours_.end(), less);
    for (int k = 0; k < kListCount; ++k) {
        auto& list = lists_[k];
        bool changed = false;
        if (compact) {
            const std::size_t before = list.size();
            std::erase(list, nullptr);
            changed = list.size() != before;
        }
        // Everything before mid is already sorted and so is what gets appended after it, which
        // both ways of merging below need.
        const std::size_t mid = list.size();
        for (Behaviour* b : newBehaviours_)
            if (b->lists_ & (1u << k)) list.push_back(b);
        if (list.size() != mid) {
            // No two behaviours compare equal, so any merge gives the same order. A few new ones
            // (an item spawned mid-game) are moved into place one by one; more (a template with
            // many parts) are merged through a buffer kept between calls, with room for twice the
            // largest list of the scene's load. inplace_merge would take one every time.
            constexpr std::size_t kFewNew = 16;
            const auto middle = list.begin() + static_cast<long>(mid);
            if (list.size() - mid <= kFewNew) {
                // Inserts one newcomer at a time: with orders 1, 4, 9 and a new 3, upper_bound
                // finds the 4 and the rotation gives 1, 3, 4, 9.
                for (std::size_t j = mid; j < list.size(); ++j) {
                    const auto at = list.begin() + static_cast<long>(j);
                    std::rotate(std::upper_bound(list.begin(), at, *at, less), at, at + 1);
                }
            } else {
                static std::vector<Behaviour*> merged;
                merged.clear();
                if (merged.capacity() < list.size()) merged.reserve(2 * list.size());
                std::merge(list.begin(), middle, middle, list.end(), std::back_inserter(merged), less);
                std::copy(merged.begin(), merged.end(), list.begin());
            }
            changed = true;
        }
        // Any shift of entries makes the stored slots stale, and Unregister would then miss the
        // entry and leave a dangling pointer in the list.
        if (changed)
            for (std::size_t i = 0; i < list.size(); ++i) list[i]->listSlot_[k] = i;
    }
    newBehaviours_.clear();
}

// Calls Start on queued behaviours. Step runs it before the fixed steps and again before Update,
// because the hook walks skip a behaviour that has not started.
void Engine::ProcessStarts() {
    if (startQueue_.empty()) return;
    // Behaviours never compare equal (each has its own creation number), so
    // an in-place sort gives the stable order without stable_sort's buffer:
    // a frame that starts a pooled item allocates nothing.
    std::sort(startQueue_.begin(), startQueue_.end(), [](const Behaviour* a, const Behaviour* b) {
        if (!a || !b) return a != nullptr && b == nullptr;
        return BehaviourOrder::Less(a, b);
    });
    // The count is fixed here: behaviours that a Start call enables are added behind it and wait
    // for the next call.
    std::size_t n = startQueue_.size();
    for (std::size_t i = 0; i < n && i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        // The entry and its flag are cleared before Start runs, so that the callback finds the
        // queue consistent.
        startQueue_[i] = nullptr;
        b->startQueued_ = false;
        // A behaviour disabled since it was queued loses its place without being marked as
        // started. RunEnable queues it again when it is next enabled.
        if (b->started_ || !b->enabledCalled_ || b->GetSceneObject().destroying_) continue;
        b->started_ = true;
        b->Start();
    }
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), nullptr), startQueue_.end());
}

// Calls one hook on the behaviours of one list, in execution order. While passDepth_ is raised no
// merge can move entries, so indices stay valid even if a callback creates or destroys behaviours:
// new ones wait for a later walk, destroyed ones show up as null. An entry also has to be enabled
// and started, so no hook comes before Start.
#define GULCH_CALL_EACH(hook, listIndex)                                                   \
    do {                                                                                   \
        ProbeScope probe_scope(probe_, #hook);                                             \
        MergeNewBehaviours();                                                              \
        ++passDepth_;                                                                      \
        const auto& list = lists_[listIndex];                                              \
        const std::size_t n = list.size();                                                 \
        for (std::size_t i = 0; i < n; ++i) {                                              \
            Behaviour* b = list[i];                                                        \
            if (!b || !b->enabledCalled_ || !b->started_ || b->GetSceneObject().destroying_) continue; \
            b->hook();                                                                     \
        }                                                                                  \
        --passDepth_;                                                                      \
    } while (0)

// Advances the game by one frame of dt seconds; a negative dt counts as zero. The order is fixed:
// starts, fixed steps, Update, routines, invocations, LateUpdate, rendering, destruction, and then
// a requested scene change.
void Engine::Step(float dt) {
    if (dt < 0) dt = 0;
    Scheduler::SetCurrent(&scheduler_);
    Time& t = time_;
    t.unscaledDeltaTime = dt;
    // Game time is scaled while unscaled time is not: with dt 0.02 and timeScale 0.5 the game
    // advances 0.01. At scale 0 game time stands still while unscaled time goes on.
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    ++t.frameCount;
    scheduler_.BeginFrame(t.frameCount, t.time, t.unscaledTime);

    // Calls one stage on all systems in priority order, each in its own probe scope. The loop
    // walks systems_ directly, so a system must not be added from within these calls.
    auto bySystems = [&](const char* part, auto fn) {
        for (auto& s : systems_) {
            ProbeScope scope(probe_, part, s.get());
            fn(*s);
        }
    };
    bySystems("BeginFrame", [&](EngineSystem& s) { s.BeginFrame(*this); });
    mainThread_.Drain();
    {
        ProbeScope scope(probe_, "Start");
        ProcessStarts();
    }

    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding from losing a step that is due. With a fixed step of
    // 0.02, a frame of 0.05 and nothing left over, two steps run and 0.01 carries over. The second
    // condition prevents an endless loop when the fixed step is zero.
    while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        // With a limit of 3 and a fixed step of 0.02, a frame of 0.1 runs three steps and discards
        // the remaining 0.04, so the game slows down instead.
        if (steps == t.maxStepsPerFrame) {
            t.fixedAccumulator = 0;  // drop the backlog rather than spiral
            break;
        }
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
        t.inFixedStep = true;
        t.fixedTime += t.fixedDeltaTime;
        GULCH_CALL_EACH(FixedUpdate, kFixedList);
        bySystems("FixedStep", [&](EngineSystem& s) { s.FixedStep(*this, t.fixedDeltaTime); });
        bySystems("Simulate", [&](EngineSystem& s) { s.Simulate(*this, t.fixedDeltaTime); });
        {
            ProbeScope scope(probe_, "Routines");
            scheduler_.ResumeFixed();
        }
        t.inFixedStep = false;
    }

    {
        ProbeScope scope(probe_, "Start");
        // Behaviours enabled since the first call, for instance during a fixed step, get their
        // Start before their first Update.
        ProcessStarts();
    }
    GULCH_CALL_EACH(Update, kUpdateList);
    {
        ProbeScope scope(probe_, "Routines");
        scheduler_.ResumeFrame();
    }
    bySystems("Update", [&](EngineSystem& s) { s.Update(*this); });
    {
        ProbeScope scope(probe_, "Invokes");
        RunInvokes();
    }

    GULCH_CALL_EACH(LateUpdate, kLateList);
    bySystems("LateUpdate", [&](EngineSystem& s) { s.LateUpdate(*this); });
    bySystems("Render", [&](EngineSystem& s) { s.Render(*this); });

    {
        ProbeScope scope(probe_, "Destroy");
        // After rendering, so an object passed to Destroy during the frame still exists for the
        // stages before this one.
        ProcessDestroyQueue();
    }
    if (!pendingScene_.empty()) {
        // The request is cleared before loading, so a LoadScene call made while the new scene is
        // built is kept for the next step.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
    bySystems("EndFrame", [&](EngineSystem& s) { s.EndFrame(*this); });
}

#undef GULCH_CALL_EACH

// ---------------------------------------------------------------- invokes

void Engine::AddInvoke(Behaviour& b, std::string_view op, float delay, float repeat) {
    // The name is checked when the call is made, so a misspelt operation is reported at once and
    // nothing is queued.
    if (!b.Type().FindOp(op)) {
        log::Warning("Trying to Invoke method: {}.{} couldn't be called.", b.Type().Name(), op);
        return;
    }
    // A negative delay counts as none, and a repeat of 0 means a single call. At time 10 a delay
    // of 1.5 falls due at 11.5, in scaled game time.
    invokes_.push_back({Ref<Behaviour>(&b), std::string(op), time_.time + std::max(0.f, delay), repeat, false});
}

// Entries are only marked, because RunInvokes may be walking the list and erases them itself at
// the end. An empty name cancels everything pending for this behaviour.
void Engine::CancelInvoke(Behaviour& b, std::string_view op) {
    for (auto& i : invokes_)
        if (i.target.Get() == &b && (op.empty() || i.op == op)) i.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour& b, std::string_view op) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.target.Get() == &b && (op.empty() || i.op == op)) return true;
    return false;
}

void Engine::RunInvokes() {
    // Invocations added by an operation lie beyond this count and wait for the next run. Entries
    // are indexed each time, as such an addition may move the vector.
    const std::size_t n = invokes_.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (invokes_[k].cancelled) continue;
        Behaviour* b = invokes_[k].target.Get();
        if (!b) {
            invokes_[k].cancelled = true;
            continue;
        }
        // An entry whose object is inactive stays pending and, if overdue, runs once the object is
        // active again.
        if (time_.time + 1e-7 < invokes_[k].due || !b->GetSceneObject().ActiveInHierarchy()) continue;
        const reflect::OpInfo* op = b->Type().FindOp(invokes_[k].op);
        // Settled before the call, so an operation can cancel its own repetition. The next time
        // counts from the due time, not from now: due at 2.0 with repeat 0.5 and run at 2.1, it is
        // next due at 2.5. An entry runs at most once per pass, so a backlog is worked off over
        // several frames.
        if (invokes_[k].repeat > 0) invokes_[k].due += invokes_[k].repeat;
        else invokes_[k].cancelled = true;
        if (op) op->invoke(static_cast<Object*>(b), reflect::Arg{});
    }
    std::erase_if(invokes_, [](const PendingInvoke& i) { return i.cancelled; });
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, SceneBuilder build, SceneValidator validate) {
    // Registering a name again replaces its earlier definition.
    scenes_[std::move(name)] = SceneDef{std::move(build), std::move(validate)};
}

bool Engine::HasScene(std::string_view name) const { return scenes_.count(name) > 0; }

// Only records the request; Step does the loading after the destroy queue. A later request in the
// same frame replaces this one, and false means the name is unknown.
bool Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        log::Error("Scene '{}' couldn't be loaded because it is not registered", name);
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

void Engine::UnloadActiveScene() {
    // Systems hear of the unload while the scene's objects still exist. Persistent objects and
    // templates are left alone.
    for (auto& s : systems_) s->OnSceneUnload(*this);
    DestroyRoots(SceneSlot::Active);
    // Objects an OnDestroy created meanwhile belong to the scene being replaced.
    while (!RootsOf(SceneSlot::Active).empty()) DestroyRoots(SceneSlot::Active);
}

// Replaces the active scene at once. An unknown name or a failed validation is caught before
// anything is unloaded, so the current scene stays. A failure while building comes too late for
// that: the old scene is gone, whatever was built remains, and the result is false.
bool Engine::LoadSceneNow(std::string_view name, std::string* errorOut) {
    auto it = scenes_.find(name);
    std::string error;
    if (it == scenes_.end()) {
        error = "scene '" + std::string(name) + "' is not registered";
    } else if (it->second.validate && !it->second.validate(error)) {
        if (error.empty()) error = "scene '" + std::string(name) + "' is invalid";
    }
    if (!error.empty()) {
        log::Error("Scene '{}' was not loaded: {}", name, error);
        if (errorOut) *errorOut = error;
        return false;
    }
    SceneDef def = it->second;  // the builder may register scenes
    UnloadActiveScene();
    activeScene_ = std::string(name);
    ++sceneLoads_;
    // Holds the creation calls until the scene is fully built, so an Awake can find objects that
    // the builder made later.
    BeginBatch();
    bool ok = def.build(*this, error);
    EndBatch();
    if (!ok) {
        log::Error("Scene '{}' failed while building: {}", name, error);
        if (errorOut) *errorOut = error;
    }
    // Sent even when the build failed, as the old scene was unloaded either way.
    for (auto& s : systems_) s->OnSceneLoaded(*this);
    return ok;
}

// ---------------------------------------------------------------- finding

std::vector<SceneObject*> Engine::RootObjects() const {
    // A copy, which later changes to the roots do not disturb. Templates are left out, so Find
    // cannot return one.
    std::vector<SceneObject*> out;
    for (SceneSlot s : {SceneSlot::Active, SceneSlot::Persistent})
        for (SceneObject* o : RootsOf(s))
            if (!o->destroying_) out.push_back(o);
    return out;
}

// A path with a slash is followed from a root; a plain name is searched for depth first through
// all the trees.
SceneObject* Engine::FindIn(std::string_view path, bool includeInactive) const {
    auto ok = [&](const SceneObject* o) { return !o->destroying_ && (includeInactive || o->activeInHierarchy_); };
    if (path.find('/') != std::string_view::npos) {
        // A leading slash limits the search to roots: "/Gate" matches a root of that name but no
        // child, while "Gate" matches either.
        if (!path.empty() && path[0] == '/') path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        for (SceneObject* r : RootObjects()) {
            if (r->name_ != head) continue;
            Transform* t = slash == std::string_view::npos ? &r->GetTransform() : r->GetTransform().Find(path.substr(slash + 1));
            // When several roots share the name, the search goes on to the next if this one lacks
            // the rest of the path or the match is filtered out.
            if (t && ok(&t->GetSceneObject())) return &t->GetSceneObject();
        }
        return nullptr;
    }
    SceneObject* found = nullptr;
    std::function<bool(SceneObject&)> walk = [&](SceneObject& o) {
        // Returning true means go on. The whole subtree can be skipped, since nothing below an
        // inactive object is active and destruction marks a subtree as a whole.
        if (o.destroying_ || (!includeInactive && !o.activeInHierarchy_)) return true;
        if (o.name_ == path) {
            found = &o;
            return false;
        }
        for (Transform* c : o.transform_->Children())
            if (!walk(c->GetSceneObject())) return false;
        return true;
    };
    for (SceneObject* r : RootObjects())
        if (!walk(*r)) break;
    return found;
}

SceneObject* Engine::Find(std::string_view p) const { return FindIn(p, false); }
SceneObject* Engine::FindIncludingInactive(std::string_view p) const { return FindIn(p, true); }

namespace {
bool WalkComponents(SceneObject& o, bool includeInactive, const std::function<bool(Component*)>& f);
}  // namespace

// Visits components tree by tree until the callback returns false. Nested walks are allowed: each
// depth has its own list of roots, kept between calls so that its room is reused.
void Engine::ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& f) const {
    // The callback may add or destroy objects: it walks a copy of the roots.
    if (walkRoots_.size() <= walkDepth_) walkRoots_.emplace_back();
    std::vector<SceneObject*>& roots = walkRoots_[walkDepth_];
    roots.clear();
    for (SceneSlot s : {SceneSlot::Active, SceneSlot::Persistent})
        for (SceneObject* o : RootsOf(s))
            if (!o->destroying_) roots.push_back(o);
    // Restores the depth on every way out, including the early return when the callback stops the
    // walk.
    struct Depth {
        std::size_t& depth;
        explicit Depth(std::size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(walkDepth_);
    for (SceneObject* r : roots)
        if (!WalkComponents(*r, includeInactive, f)) return;
}

namespace {
// Visits an object's own components before its children's. False means the callback asked to stop,
// and it is passed all the way up.
bool WalkComponents(SceneObject& o, bool includeInactive, const std::function<bool(Component*)>& f) {
    if (o.IsDestroying() || (!includeInactive && !o.ActiveInHierarchy())) return true;
    const auto& components = o.Components();
    // The size is read again each time, as the callback may add components.
    for (std::size_t i = 0; i < components.size(); ++i)
        if (!f(components[i].get())) return false;
    for (Transform* c : o.GetTransform().Children())
        if (!WalkComponents(c->GetSceneObject(), includeInactive, f)) return false;
    return true;
}
}  // namespace

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachComponent(false, [&](Component* c) {
        // An object has a single transform, so testing for it yields each object once instead of
        // once per component.
        if (dynamic_cast<Transform*>(c) && c->CompareTag(tag)) out.push_back(&c->GetSceneObject());
        return true;
    });
    return out;
}

std::size_t Engine::ObjectCount() const {
    std::size_t n = 0;
    // Counts transforms, and thereby objects, inactive ones included; templates and objects marked
    // for destruction are not counted.
    ForEachComponent(true, [&](Component* c) {
        n += dynamic_cast<Transform*>(c) != nullptr;
        return true;
    });
    return n;
}

// ---------------------------------------------------------------- systems, notices

void Engine::AddSystemImpl(std::unique_ptr<EngineSystem> s) {
    systems_.push_back(std::move(s));
    // Systems with a lower priority value run first; a stable sort keeps equal ones in the order
    // they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
}

// The list is walked in place (destruction nulls its entries), never copied:
// a copy would keep pointers to behaviours a callback deletes.
void Engine::SendApplicationPause(bool paused) {
    // Pausing is when every record is saved: as one batch, synced together at the end.
    device::WriteBatch oneSave;
    MergeNewBehaviours();
    // As in the per-frame walks, this keeps a nested merge from moving entries while callbacks
    // run.
    ++passDepth_;
    const std::size_t n = lists_[kApplicationList].size();
    // Unlike the per-frame hooks this does not ask for started_: an enabled behaviour still
    // waiting for its Start gets the notice too.
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = lists_[kApplicationList][i]; b && b->enabledCalled_) b->OnApplicationPause(paused);
    --passDepth_;
    for (auto& s : systems_) s->OnApplicationPause(*this, paused);
}

namespace {
// Created on first use, so a hook can be added from a static initialiser in another source file,
// whatever order those run in.
std::vector<void (*)()>& QuitHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void Engine::AddQuitHook(void (*hook)()) {
    if (hook) QuitHooks().push_back(hook);
}

// Quit hooks run first, then behaviours, then systems. quitting_ is set before any of them.
void Engine::SendApplicationQuit() {
    device::WriteBatch oneSave;  // the last save of every record, as on pause
    quitting_ = true;
    for (auto* hook : QuitHooks()) hook();
    MergeNewBehaviours();
    ++passDepth_;
    const std::size_t n = lists_[kApplicationList].size();
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = lists_[kApplicationList][i]; b && b->enabledCalled_) b->OnApplicationQuit();
    --passDepth_;
    for (auto& s : systems_) s->OnApplicationQuit(*this);
}

}  // namespace gulch
