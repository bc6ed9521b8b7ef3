#pragma once
// Private to the physics module: the Bullet side of World. Never include this
// from outside platform/physics.
#include "platform/physics/world.h"
#include "platform/core/slot_pool.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace gulch::physics {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(glm::normalize(rotation)), ToBt(position));
}

inline constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

// A dynamic body slower than both for Bullet's deactivation time falls asleep.
inline constexpr float kSleepLinearSpeed = 0.1f;    // m/s
inline constexpr float kSleepAngularSpeed = 0.1f;   // rad/s

// Flags kept in every Bullet object's user index 2 (bits 0..7), with the owning
// body's slot + 1 above them (0: on no body). The overlap filter and the query
// callbacks read only these and the proxy's group/mask.
enum ObjectFlags : int {
    kOnBody = 1 << 0,      // a body's compound, or a trigger riding on a body
    kTrigger = 1 << 1,
    kDynamic = 1 << 2,     // a dynamic body's compound
    kCompound = 1 << 3,    // user index is a body slot, children map to colliders
};
inline int PackFlags(int flags, std::uint32_t bodySlot) {
    return flags | static_cast<int>((bodySlot == kNoSlot ? 0u : bodySlot + 1u) << 8);
}
inline std::uint32_t BodyTag(int packed) { return static_cast<std::uint32_t>(packed) >> 8; }

// Pending work on a collider, done by Sync before the next step or query.
enum ColliderDirty : std::uint8_t {
    kDirtyPose = 1 << 0,
    kDirtyShape = 1 << 1,
    kDirtyFilter = 1 << 2,  // enabled, trigger, layer or body changed: re-insert
};

struct ColliderSlot {
    std::uint32_t generation = 0;
    bool live = false;
    std::uint64_t serial = 0;  // creation order, never reused

    Shape shape;
    Pose pose;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    std::uint64_t userData = 0;
    std::uint32_t body = kNoSlot;
    btTransform ownerLocal = btTransform::getIdentity();  // owner pose relative to its body

    std::unique_ptr<btCollisionShape> btShape;
    Vec4 builtDims{-1.f};  // kind + scaled dimensions btShape was built for
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    bool objectInWorld = false;
    int childIndex = -1;  // index in its body's compound, or -1
    std::uint8_t dirty = 0;
    bool queued = false;  // in dirtyColliders
};

struct BodySlot {
    std::uint32_t generation = 0;
    bool live = false;
    float mass = 1.f;
    bool kinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;
    float friction = 0.f;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    // A body with one solid collider uses that shape directly: Bullet's
    // compounds drop a child's contact while it merely touches (resting on
    // the ground), which would let a standing character sink for a step.
    // The rigid body then sits at the shape, `shapeLocal` from the body pose.
    btTransform shapeLocal = btTransform::getIdentity();
    btTransform shapeLocalInverse = btTransform::getIdentity();
    bool direct = false;
    bool inWorld = false;
    std::vector<std::uint32_t> colliders;       // attached collider slots
    std::vector<std::uint32_t> childColliders;  // compound child index -> collider slot
    bool rebuild = false;
    bool queued = false;
    bool aabbQueued = false;  // in staleAabbs
    bool triggersQueued = false;  // in movedBodies
};

// One overlapping collider pair, ordered by creation serials.
struct OverlapPair {
    std::uint64_t serialA = 0, serialB = 0;
    ColliderId a, b;
    bool operator<(const OverlapPair& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
    bool SameAs(const OverlapPair& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

// Rejects pairs that can neither collide nor raise trigger events, before
// Bullet spends any narrowphase work on them.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Trigger pairs of two convex shapes need only a yes or no, not contact
// points: the dispatcher tests them itself (GJK distance against the shapes'
// margins, no penetration depth) and lists those that overlap, leaving every
// other pair to Bullet's contact manifolds.
struct TriggerDispatcher : btCollisionDispatcher {
    explicit TriggerDispatcher(btCollisionConfiguration* config);
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override;
    struct Touch {
        const btCollisionObject* a;
        const btCollisionObject* b;
    };
    std::vector<Touch> touches;  // of the last collision pass
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
};

// Bullet's world, minus the per-step motion prediction for sleeping bodies
// (Bullet runs it for every body; for one at rest it only recomputes the pose
// it already has, and costs as much as the rest of a sleeper's step).
struct SleepAwareWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

struct World::Impl {
    Impl();
    ~Impl();

    // Bullet world (declaration order is destruction order, reversed).
    btDefaultCollisionConfiguration config;
    TriggerDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SleepAwareWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btSphereShape placeholder{0.05f};  // keeps a body without solid colliders finite

    LayerTable layers;
    Vec3 gravity{0.f, -9.81f, 0.f};

    SlotPool<ColliderSlot> colliders;
    std::uint64_t nextSerial = 1;
    SlotPool<BodySlot> bodies;

    std::vector<std::uint32_t> dirtyColliders;
    std::vector<std::uint32_t> dirtyBodies;
    // Bodies moved since their box in the broadphase was last updated. A step
    // updates every active body's box itself, so only queries (and bodies at
    // rest) need them updated here.
    std::vector<std::uint32_t> staleAabbs;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed after Sync
    bool refilterAll = false;
    bool bodyTriggersStale = false;  // every body moved (a step ran): all riders need placing
    // Bodies given a pose since their riding triggers were last placed. Bullets
    // move one by one between their ray casts: each cast places only the riders
    // of the bodies that moved, not those of every body.
    std::vector<std::uint32_t> movedBodies;

    std::vector<OverlapPair> previousPairs;
    std::vector<OverlapPair> currentPairs;
    std::vector<TriggerEvent> events;
    std::vector<TriggerEvent> enterScratch;

    // Query scratch, reused so that queries do not allocate once warm.
    btSphereShape querySphere{1.f};
    btCollisionObject queryObject;
    std::vector<std::uint32_t> querySlots;

    // --- slots ---
    ColliderSlot* Get(ColliderId id);
    const ColliderSlot* Get(ColliderId id) const;
    BodySlot* Get(BodyId id);
    const BodySlot* Get(BodyId id) const;
    ColliderId IdOf(std::uint32_t slot) const { return {slot, colliders[slot].generation}; }
    void MarkCollider(std::uint32_t slot, std::uint8_t bits);
    void MarkBody(std::uint32_t slot);

    // --- sync (world_sync.cpp) ---
    // Takes every change into the Bullet world; `stepping` when a step follows
    // at once (it updates active bodies' boxes itself).
    void Sync(bool stepping = false);
    void SyncCollider(std::uint32_t slot);
    void RebuildBody(std::uint32_t slot);
    void PlaceBodyTriggers();
    void PlaceTriggersOf(BodySlot& b);
    void RemoveObject(ColliderSlot& c);
    // Wakes every sleeping dynamic body whose box overlaps the object's box in the broadphase.
    void WakeTouching(const btCollisionObject& o);
    void RemoveBody(BodySlot& b);
    btTransform OwnerWorld(const ColliderSlot& c) const;
    btTransform BodyWorld(const BodySlot& b) const { return b.rigid->getWorldTransform() * b.shapeLocalInverse; }
    btTransform CenterOffset(const ColliderSlot& c) const;
    // Rebuilds the Bullet shape when the scaled dimensions changed; true if it did.
    bool BuildShape(ColliderSlot& c);
    Bounds ColliderBounds(const ColliderSlot& c) const;
    int ObjectFilterGroup(const ColliderSlot& c) const { return static_cast<int>(1u << c.layer); }
    int ObjectFilterMask(const ColliderSlot& c) const { return static_cast<int>(layers.CollisionMask(c.layer)); }

    // --- events (world_events.cpp) ---
    void CollectPairs();
    void DiffPairs();
    void ForgetPairs(std::uint64_t serial);
    // The collider a Bullet object (and compound child index) stands for, or kNoSlot.
    std::uint32_t ColliderOf(const btCollisionObject* object, int childIndex) const;
    void AddPair(const btCollisionObject* o0, int child0, const btCollisionObject* o1, int child1);
};

}  // namespace gulch::physics
