// Sphere-overlap and ray queries. Objects are pre-filtered by their proxy's
// layer bits; parts of a body's compound are filtered again one by one.
#include "platform/physics/world_impl.h"

#include <algorithm>
#include <cmath>

namespace gulch::physics {

namespace {

// Beyond this a float ray loses the precision Bullet needs.
constexpr float kLongestRay = 1e5f;

// This judges a whole object, so for a compound it can only say that some part matches. A body
// with parts on layers 1 and 3 has group 0b1010 and passes mask 0b0010, which is why both
// callbacks test the collider's own layer again. A body without solid colliders has group 0 and
// never passes.
bool ObjectPasses(const btBroadphaseProxy* proxy, std::uint32_t mask, bool includeTriggers) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!includeTriggers && (o->getUserIndex2() & kTrigger)) return false;
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const World::Impl& world;
    const btCollisionObject* self;
    std::uint32_t mask;
    bool includeTriggers;
    std::vector<std::uint32_t>& out;

    OverlapCallback(const World::Impl& w, const btCollisionObject* s, std::uint32_t m, bool t,
                    std::vector<std::uint32_t>& o)
        : world(w), self(s), mask(m), includeTriggers(t), out(o) {}

    // Replaces Bullet's default group and mask test, so the proxy's own collision mask plays no
    // part in a query.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(proxy, mask, includeTriggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can also report points across a small gap; only a distance of zero or less counts
        // as overlap.
        if (cp.getDistance() > 0.f) return 0;
        // The query sphere may arrive on either side. The child index must be taken from the same
        // side as the other object, or a compound would resolve to the wrong part.
        const bool otherIsFirst = w0->getCollisionObject() != self;
        const btCollisionObject* other = otherIsFirst ? w0->getCollisionObject() : w1->getCollisionObject();
        const std::uint32_t slot = world.ColliderOf(other, otherIsFirst ? index0 : index1);
        if (slot == kNoSlot) return 0;
        if ((1u << world.colliders[slot].layer & mask) == 0) return 0;
        out.push_back(slot);
        return 0;
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    const World::Impl& world;
    std::uint32_t mask;
    bool includeTriggers;
    std::vector<RaycastHit>* all;  // null: nearest only
    btVector3 from, to;
    RaycastHit nearest;
    bool found = false;

    RayCallback(const World::Impl& w, std::uint32_t m, bool t, std::vector<RaycastHit>* a,
                const btVector3& f, const btVector3& e)
        : world(w), mask(m), includeTriggers(t), all(a), from(f), to(e) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(proxy, mask, includeTriggers);
    }

    // Bullet clips the rest of the ray to the fraction kept here, so what is stored and returned
    // decides which hits are still reported.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet passes the child index as the triangle index. Other shapes may
        // carry no shape info, and ColliderOf needs no child index for them.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const std::uint32_t slot = world.ColliderOf(r.m_collisionObject, child);
        // A rejected part leaves the fraction unchanged, so it does not hide colliders behind it.
        if (slot == kNoSlot || (1u << world.colliders[slot].layer & mask) == 0) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = world.IdOf(slot);
        // The fraction runs from 0 at `from` to 1 at `to`: on a ray of length 20, a fraction of
        // 0.25 gives a point and distance 5 along it.
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = glm::normalize(FromBt(normal));
        hit.distance = (to - from).length() * r.m_hitFraction;
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;  // keep collecting farther hits
        }
        // Testing `found` first accepts a hit at the very end of the ray, where the fraction
        // equals the starting value of 1.
        if (!found || r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            nearest = hit;
            found = true;
        }
        return m_closestHitFraction;
    }
};

// Direction need not be unit length: (0, 3, 4) with maxDistance 10 has length 5 and ends at origin
// + (0, 6, 8). On false, `from` and `to` stay unset.
bool RayEnds(const Vec3& origin, const Vec3& direction, float maxDistance, btVector3& from, btVector3& to) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN fails them too. An infinite maxDistance passes
    // and is cut to kLongestRay.
    if (!(length > 1e-12f) || !(maxDistance > 0.f) || !std::isfinite(length)) return false;
    const float reach = std::min(maxDistance, kLongestRay);
    from = ToBt(origin);
    to = ToBt(origin + direction / length * reach);
    return true;
}

}  // namespace

// Though const, this applies pending changes and uses the world's shared query scratch, so queries
// on one world must not overlap in time.
std::size_t World::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask, bool includeTriggers,
                                 std::vector<ColliderId>& out) const {
    out.clear();
    Impl& w = *impl_;
    // Rejects negative and NaN radii; zero goes on and is raised to 1e-4 below.
    if (!(radius >= 0.f) || layerMask == 0) return 0;
    w.Sync();
    w.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(center));
    w.queryObject.setWorldTransform(t);
    w.querySlots.clear();
    OverlapCallback callback(w, &w.queryObject, layerMask, includeTriggers, w.querySlots);
    w.world.contactTest(&w.queryObject, callback);
    // Bullet reports once per contact point: sort by creation, drop repeats.
    std::sort(w.querySlots.begin(), w.querySlots.end(), [&w](std::uint32_t x, std::uint32_t y) {
        // Equal serials mean the same slot, so repeats end up adjacent for unique: slots 7, 2, 7
        // with serials 4, 9, 4 become 7, 7, 2, then 7, 2.
        return w.colliders[x].serial < w.colliders[y].serial;
    });
    w.querySlots.erase(std::unique(w.querySlots.begin(), w.querySlots.end()), w.querySlots.end());
    for (std::uint32_t slot : w.querySlots) out.push_back(w.IdOf(slot));
    return out.size();
}

std::vector<ColliderId> World::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                             bool includeTriggers) const {
    std::vector<ColliderId> out;
    OverlapSphere(center, radius, layerMask, includeTriggers, out);
    return out;
}

std::optional<RaycastHit> World::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                         std::uint32_t layerMask, bool includeTriggers) const {
    btVector3 from, to;
    // Unusable input returns before Sync, leaving pending changes queued.
    if (layerMask == 0 || !RayEnds(origin, direction, maxDistance, from, to)) return std::nullopt;
    Impl& w = *impl_;
    w.Sync();
    RayCallback callback(w, layerMask, includeTriggers, nullptr, from, to);
    w.world.rayTest(from, to, callback);
    if (!callback.found) return std::nullopt;
    return callback.nearest;
}

std::size_t World::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
                              bool includeTriggers, std::vector<RaycastHit>& out) const {
    out.clear();
    btVector3 from, to;
    if (layerMask == 0 || !RayEnds(origin, direction, maxDistance, from, to)) return 0;
    Impl& w = *impl_;
    w.Sync();
    RayCallback callback(w, layerMask, includeTriggers, &out, from, to);
    w.world.rayTest(from, to, callback);
    // One hit per collider, the nearest; then nearest first, ties by creation.
    std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        // Grouping by slot with the nearest first makes unique keep the nearest. Hits (slot 4, 7
        // m), (2, 5 m), (4, 3 m) sort to (2, 5), (4, 3), (4, 7); the last is dropped, and the
        // second sort gives (4, 3), (2, 5).
        if (x.collider.index != y.collider.index) return x.collider.index < y.collider.index;
        return x.distance < y.distance;
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const RaycastHit& x, const RaycastHit& y) { return x.collider == y.collider; }),
              out.end());
    std::sort(out.begin(), out.end(), [&w](const RaycastHit& x, const RaycastHit& y) {
        // Distances are compared exactly, since a tolerance would break the consistent ordering
        // std::sort requires.
        if (x.distance != y.distance) return x.distance < y.distance;
        return w.colliders[x.collider.index].serial < w.colliders[y.collider.index].serial;
    });
    return out.size();
}

}  // namespace gulch::physics
