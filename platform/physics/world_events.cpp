// Stepping and trigger events: overlapping pairs are read from the contact
// manifolds of the step's collision pass and diffed against the last step's.
#include "platform/physics/world_impl.h"
#include "platform/physics/convex_touch_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace gulch::physics {

const std::vector<TriggerEvent>& World::Step(float dt) {
    Impl& w = *impl_;
    w.Sync(dt > 0.f);
    w.dispatcher.touches.clear();
    if (dt > 0.f) {
        // maxSubSteps 0: exactly one step of dt, no interpolation.
        w.world.stepSimulation(dt, 0, dt);
        w.bodyTriggersStale = true;
    } else {
        w.world.performDiscreteCollisionDetection();
    }
    w.CollectPairs();
    w.DiffPairs();
    return w.events;
}

std::uint32_t World::Impl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const int flags = object->getUserIndex2();
    const int index = object->getUserIndex();
    if (index < 0) return kNoSlot;
    if (!(flags & kCompound)) return static_cast<std::uint32_t>(index);
    const BodySlot& b = bodies[static_cast<std::uint32_t>(index)];
    if (b.direct) return b.childColliders.front();
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= b.childColliders.size()) return kNoSlot;
    return b.childColliders[static_cast<std::size_t>(childIndex)];
}

bool TriggerDispatcher::needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) {
    // Bullet skips pairs of two sleeping objects, and its contact algorithms
    // ask this before they keep any contacts. A trigger pair counts asleep or
    // awake: a trigger keeps seeing a body resting inside it.
    if ((o0->getUserIndex2() | o1->getUserIndex2()) & kTrigger) return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
    return btCollisionDispatcher::needsCollision(o0, o1);
}

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&TriggerDispatcher::NearCallback);
    touches.reserve(256);
}

namespace {

// What a pair's state last depended on, kept in the broadphase pair between
// steps: the sum of both objects' update revisions (Bullet bumps an object's
// revision whenever the game gives it a new pose or shape), a "known" bit and
// the touch result. Zero when either side is a dynamic body awake, which the
// simulation moves without bumping its revision, so the pair must be tested.
std::uintptr_t Stamp(const btCollisionObject* o0, const btCollisionObject* o1) {
    auto movesItself = [](const btCollisionObject* o) { return o->isActive() && !o->isStaticOrKinematicObject(); };
    if (movesItself(o0) || movesItself(o1)) return 0;
    const std::uint64_t revisions = std::uint64_t(static_cast<std::uint32_t>(o0->getUpdateRevisionInternal())) +
                                    std::uint64_t(static_cast<std::uint32_t>(o1->getUpdateRevisionInternal()));
    return static_cast<std::uintptr_t>((revisions << 2) | 2u);
}

bool ConvexPairTouches(const btConvexShape& c0, const btTransform& t0, const btConvexShape& c1, const btTransform& t1) {
    if (std::optional<bool> quick = ConvexTouch(c0, t0, c1, t1)) return *quick;
    btGjkEpaSolver2::sResults r;
    // The distance between the shapes' cores; they touch once it is within their margins,
    // as Bullet's own convex contacts reckon it.
    const bool apart = btGjkEpaSolver2::Distance(&c0, t0, &c1, t1, t1.getOrigin() - t0.getOrigin(), r);
    return apart ? r.distance <= c0.getMargin() + c1.getMargin() : r.status == btGjkEpaSolver2::sResults::Penetrating;
}

}  // namespace

void TriggerDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!((o0->getUserIndex2() | o1->getUserIndex2()) & kTrigger)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(o0, o1)) return;
    auto& self = static_cast<TriggerDispatcher&>(dispatcher);
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    const bool convex = s0->isConvex() && s1->isConvex();
    // Nothing about the pair changed since it was last tested: its answer stands
    // (for a compound, the contact manifold it left).
    const std::uintptr_t stamp = Stamp(o0, o1);
    const auto known = reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1);
    if (stamp != 0 && (known & ~std::uintptr_t{1}) == stamp) {
        if (convex && (known & 1u)) self.touches.push_back({o0, o1});
        return;
    }
    bool touching = false;
    if (convex) {
        if (pair.m_algorithm) {
            // The pair had contact points before (a body that was a compound): drop them.
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        touching = ConvexPairTouches(*static_cast<const btConvexShape*>(s0), o0->getWorldTransform(),
                                     *static_cast<const btConvexShape*>(s1), o1->getWorldTransform());
        if (touching) self.touches.push_back({o0, o1});
    } else {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
    pair.m_internalInfo1 = reinterpret_cast<void*>(stamp | (touching ? 1u : 0u));
}

void World::Impl::AddPair(const btCollisionObject* o0, int child0, const btCollisionObject* o1, int child1) {
    const std::uint32_t s0 = ColliderOf(o0, child0);
    const std::uint32_t s1 = ColliderOf(o1, child1);
    if (s0 == kNoSlot || s1 == kNoSlot || s0 == s1) return;
    const ColliderSlot& c0 = colliders[s0];
    const ColliderSlot& c1 = colliders[s1];
    // A compound interacts with the union of its parts' layers; check the part.
    if (!layers.Collides(c0.layer, c1.layer)) return;
    const bool firstIsA = c0.trigger && (!c1.trigger || c0.serial < c1.serial);
    const ColliderSlot& a = firstIsA ? c0 : c1;
    const ColliderSlot& b = firstIsA ? c1 : c0;
    currentPairs.push_back({a.serial, b.serial, IdOf(firstIsA ? s0 : s1), IdOf(firstIsA ? s1 : s0)});
}

void World::Impl::CollectPairs() {
    currentPairs.clear();
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (!((o0->getUserIndex2() | o1->getUserIndex2()) & kTrigger)) continue;
        // Bullet keeps points slightly apart too; only real overlap counts.
        int touching = -1;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            if (manifold->getContactPoint(p).getDistance() <= 0.f) {
                touching = p;
                break;
            }
        }
        if (touching < 0) continue;
        const btManifoldPoint& point = manifold->getContactPoint(touching);
        AddPair(o0, point.m_index0, o1, point.m_index1);
    }
    for (const TriggerDispatcher::Touch& t : dispatcher.touches) AddPair(t.a, -1, t.b, -1);
    std::sort(currentPairs.begin(), currentPairs.end());
    currentPairs.erase(std::unique(currentPairs.begin(), currentPairs.end(),
                                   [](const OverlapPair& x, const OverlapPair& y) { return x.SameAs(y); }),
                       currentPairs.end());
}

void World::Impl::DiffPairs() {
    events.clear();
    enterScratch.clear();
    std::size_t i = 0, j = 0;
    while (i < previousPairs.size() || j < currentPairs.size()) {
        if (j == currentPairs.size() || (i < previousPairs.size() && previousPairs[i] < currentPairs[j])) {
            events.push_back({TriggerEventKind::Exit, previousPairs[i].a, previousPairs[i].b});
            ++i;
        } else if (i == previousPairs.size() || currentPairs[j] < previousPairs[i]) {
            enterScratch.push_back({TriggerEventKind::Enter, currentPairs[j].a, currentPairs[j].b});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    events.insert(events.end(), enterScratch.begin(), enterScratch.end());
    previousPairs.swap(currentPairs);
}

void World::Impl::ForgetPairs(std::uint64_t serial) {
    std::erase_if(previousPairs, [serial](const OverlapPair& p) { return p.serialA == serial || p.serialB == serial; });
}

}  // namespace gulch::physics
