// Brings Bullet's objects in line with the slots: shapes rebuilt for new
// dimensions, objects re-inserted when their filtering changed, compounds
// rebuilt when a body's set of solid colliders changed.
#include "platform/physics/world_impl.h"

#include <algorithm>
#include <cmath>

namespace gulch::physics {

namespace {

// Shape kind and scaled dimensions: box (0, half x, half y, half z), sphere
// (1, r), capsule (2, r, half cylinder height).
Vec4 ScaledDims(const Shape& s, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    switch (s.kind) {
        case ShapeKind::Box: {
            Vec3 half = glm::abs(s.size) * a * 0.5f;
            return {0.f, half.x, half.y, half.z};
        }
        case ShapeKind::Sphere:
            return {1.f, std::abs(s.radius) * std::max({a.x, a.y, a.z}), 0.f, 0.f};
        case ShapeKind::Capsule: {
            float r = std::abs(s.radius) * std::max(a.x, a.z);
            float h = std::abs(s.height) * a.y;
            if (h <= 2.f * r) return {1.f, r, 0.f, 0.f};
            return {2.f, r, h * 0.5f - r, 0.f};
        }
    }
    return {1.f, 0.f, 0.f, 0.f};
}

// Bullet keeps the margin inside the box; thin boxes need a thin margin.
float BoxMargin(const Vec4& d) { return std::min(0.04f, std::min({d.y, d.z, d.w}) * 0.5f); }

std::unique_ptr<btCollisionShape> MakeShape(const Vec4& d) {
    if (d.x == 0.f) {
        auto box = std::make_unique<btBoxShape>(btVector3(d.y, d.z, d.w));
        box->setMargin(BoxMargin(d));
        return box;
    }
    if (d.x == 2.f) return std::make_unique<btCapsuleShape>(d.y, d.z * 2.f);
    return std::make_unique<btSphereShape>(d.y);
}

// Gives a shape made by MakeShape the dimensions `d`, leaving it as MakeShape(d)
// would have made it; false when `d` is of another kind.
bool ResizeShape(btCollisionShape& shape, const Vec4& d) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            if (d.x != 0.f) return false;
            auto& box = static_cast<btBoxShape&>(shape);
            const float margin = BoxMargin(d);
            box.setMargin(margin);
            box.setImplicitShapeDimensions(btVector3(d.y, d.z, d.w) - btVector3(margin, margin, margin));
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            if (d.x != 1.f) return false;
            static_cast<btSphereShape&>(shape).setUnscaledRadius(d.y);
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            if (d.x != 2.f) return false;
            // A capsule's margin is its radius; its own setMargin ignores changes.
            auto& capsule = static_cast<btCapsuleShape&>(shape);
            capsule.setImplicitShapeDimensions(btVector3(d.y, d.z, d.y));
            capsule.btConvexInternalShape::setMargin(d.y);
            return true;
        }
        default: return false;
    }
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    constexpr float kEps = 1e-5f;
    return (a.getOrigin() - b.getOrigin()).length2() < kEps * kEps &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.f) < kEps;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int f0 = o0->getUserIndex2(), f1 = o1->getUserIndex2();
    const int either = f0 | f1;
    if (!(either & kOnBody)) return false;  // two static colliders never meet
    const std::uint32_t b0 = BodyTag(f0);
    if (b0 != 0 && b0 == BodyTag(f1)) return false;  // parts of one body
    // Solid pairs need a dynamic side to push; trigger pairs need nothing more.
    if (!(either & kTrigger) && !(either & kDynamic)) return false;
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
}

btTransform World::Impl::OwnerWorld(const ColliderSlot& c) const {
    // Until Sync takes it in, a newly given pose is the truth.
    if (c.body != kNoSlot && !(c.dirty & kDirtyPose)) return BodyWorld(bodies[c.body]) * c.ownerLocal;
    return ToBt(c.pose.position, c.pose.rotation);
}

btTransform World::Impl::CenterOffset(const ColliderSlot& c) const {
    return btTransform(btQuaternion::getIdentity(), ToBt(c.shape.center * c.pose.scale));
}

Bounds World::Impl::ColliderBounds(const ColliderSlot& c) const {
    const Vec4 d = ScaledDims(c.shape, c.pose.scale);
    const btTransform t = OwnerWorld(c) * CenterOffset(c);
    const Vec3 center = FromBt(t.getOrigin());
    const btMatrix3x3& m = t.getBasis();
    Vec3 extents;
    if (d.x == 0.f) {
        for (int i = 0; i < 3; ++i)
            extents[i] = std::abs(m[i][0]) * d.y + std::abs(m[i][1]) * d.z + std::abs(m[i][2]) * d.w;
    } else {
        const float cylinder = d.x == 2.f ? d.z : 0.f;
        for (int i = 0; i < 3; ++i) extents[i] = d.y + std::abs(m[i][1]) * cylinder;
    }
    return {center, extents};
}

bool World::Impl::BuildShape(ColliderSlot& c) {
    const Vec4 d = ScaledDims(c.shape, c.pose.scale);
    if (c.btShape && glm::all(glm::lessThan(glm::abs(d - c.builtDims), Vec4(1e-6f)))) return false;
    c.builtDims = d;
    // Items grow and shrink every frame while they fly: a shape of the same
    // kind takes its new size in place, without a new shape or broadphase proxy.
    if (c.btShape && ResizeShape(*c.btShape, d)) return true;
    if (c.btShape) retiredShapes.push_back(std::move(c.btShape));
    c.btShape = MakeShape(d);
    return true;
}

void World::Impl::WakeTouching(const btCollisionObject& o) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
            if (!other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
            return true;
        }
    } waker;
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, waker);
}

void World::Impl::RemoveObject(ColliderSlot& c) {
    if (!c.objectInWorld) return;
    // Whatever rested on a solid collider falls once it goes.
    if (!(c.object->getUserIndex2() & kTrigger)) WakeTouching(*c.object);
    world.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

void World::Impl::RemoveBody(BodySlot& b) {
    if (!b.inWorld) return;
    WakeTouching(*b.rigid);
    world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
}

void World::Impl::Sync(bool stepping) {
    for (std::uint32_t slot : staleAabbs) {
        BodySlot& b = bodies[slot];
        b.aabbQueued = false;
        if (b.live && b.inWorld && !(stepping && b.rigid->isActive())) world.updateSingleAabb(b.rigid.get());
    }
    staleAabbs.clear();
    if (refilterAll) {
        refilterAll = false;
        for (std::uint32_t i = 0; i < colliders.Size(); ++i)
            if (colliders[i].live) MarkCollider(i, kDirtyFilter);
        for (std::uint32_t i = 0; i < bodies.Size(); ++i)
            if (bodies[i].live) MarkBody(i);
    }
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i) SyncCollider(dirtyColliders[i]);
    dirtyColliders.clear();
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodySlot& b = bodies[dirtyBodies[i]];
        b.queued = false;
        if (b.live && b.rebuild) RebuildBody(dirtyBodies[i]);
    }
    dirtyBodies.clear();
    PlaceBodyTriggers();
    retiredShapes.clear();
}

void World::Impl::SyncCollider(std::uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    const std::uint8_t bits = c.dirty;
    c.dirty = 0;
    c.queued = false;
    if (!c.live) return;
    BodySlot* body = c.body != kNoSlot ? &bodies[c.body] : nullptr;

    if (body && (bits & kDirtyPose))
        c.ownerLocal = BodyWorld(*body).inverse() * ToBt(c.pose.position, c.pose.rotation);
    const bool reshaped = (bits & kDirtyShape) && BuildShape(c);

    const bool wantsChild = body && c.enabled && !c.trigger;
    const bool wantsObject = c.enabled && (!body || c.trigger);
    if (body) {
        const bool isChild = c.childIndex >= 0;
        if (isChild != wantsChild || (wantsChild && (reshaped || (bits & kDirtyFilter)))) {
            MarkBody(c.body);
        } else if (wantsChild && (bits & kDirtyPose) && !body->rebuild) {
            const btTransform local = c.ownerLocal * CenterOffset(c);
            if (body->direct) {
                if (!NearlyEqual(local, body->shapeLocal)) MarkBody(c.body);
            } else if (!NearlyEqual(local, body->compound->getChildTransform(c.childIndex))) {
                body->compound->updateChildTransform(c.childIndex, local);
                // A new shape for the body: it wakes, and setting its pose anew bumps the
                // revision by which trigger pairs know it changed.
                body->rigid->setWorldTransform(body->rigid->getWorldTransform());
                body->rigid->activate(true);
                if (body->inWorld) world.updateSingleAabb(body->rigid.get());
            }
        }
    }

    if (!wantsObject) {
        RemoveObject(c);
        return;
    }
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    // A shape resized in place keeps its proxy: the box refresh below covers it.
    const bool reinsert = !c.objectInWorld || (bits & kDirtyFilter) || o.getCollisionShape() != c.btShape.get();
    if (reinsert) RemoveObject(c);
    // A solid static collider that moves or changes wakes what rests on it,
    // where it was and where it is now.
    const bool solidStatic = !body && !c.trigger;
    if (solidStatic && !reinsert) WakeTouching(o);
    o.setCollisionShape(c.btShape.get());
    o.setWorldTransform(OwnerWorld(c) * CenterOffset(c));
    if (!reinsert) {
        world.updateSingleAabb(&o);
        if (solidStatic) WakeTouching(o);
        return;
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setUserIndex(static_cast<int>(slot));
    o.setUserIndex2(PackFlags((body ? kOnBody : 0) | (c.trigger ? kTrigger : 0), c.body));
    o.setFriction(0.5f);
    o.setRestitution(0.f);
    world.addCollisionObject(&o, ObjectFilterGroup(c), ObjectFilterMask(c));
    // Static colliders move only when told, triggers riding on bodies when
    // their body does (PlaceBodyTriggers): their boxes are refreshed by hand
    // then, never by the step. Trigger pairs are tested awake or not.
    o.forceActivationState(ISLAND_SLEEPING);
    c.objectInWorld = true;
    if (solidStatic) WakeTouching(o);
}

void World::Impl::RebuildBody(std::uint32_t slot) {
    BodySlot& b = bodies[slot];
    b.rebuild = false;
    RemoveBody(b);
    const btTransform bodyWorld = BodyWorld(b);
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    b.childColliders.clear();
    std::uint32_t group = 0, mask = 0;
    for (std::uint32_t cs : b.colliders) {
        ColliderSlot& c = colliders[cs];
        c.childIndex = -1;
        if (!c.enabled || c.trigger) continue;
        BuildShape(c);
        c.childIndex = static_cast<int>(b.childColliders.size());
        b.childColliders.push_back(cs);
        compound.addChildShape(c.ownerLocal * CenterOffset(c), c.btShape.get());
        group |= 1u << c.layer;
        mask |= layers.CollisionMask(c.layer);
    }
    btCollisionShape* shape = &compound;
    b.direct = b.childColliders.size() == 1;
    if (b.direct) {
        ColliderSlot& only = colliders[b.childColliders.front()];
        shape = only.btShape.get();
        b.shapeLocal = compound.getChildTransform(0);
        compound.removeChildShapeByIndex(0);
    } else {
        b.shapeLocal.setIdentity();
        // With no solid collider the body still simulates, but its empty
        // filter keeps it out of every pair and query.
        if (compound.getNumChildShapes() == 0) compound.addChildShape(btTransform::getIdentity(), &placeholder);
        compound.recalculateLocalAabb();
    }
    b.shapeLocalInverse = b.shapeLocal.inverse();
    b.rigid->setCollisionShape(shape);
    b.rigid->setWorldTransform(bodyWorld * b.shapeLocal);
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());

    btRigidBody& rb = *b.rigid;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        rb.setMassProps(0.f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass, inertia);
        rb.setMassProps(b.mass, inertia);
    }
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    const float turn = (b.freezeRotation || b.kinematic) ? 0.f : 1.f;
    rb.setAngularFactor(btVector3(turn, turn, turn));
    if (b.freezeRotation) rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setFriction(b.friction);
    rb.setRestitution(0.f);
    int bodyFlags = rb.getFlags();
    rb.setFlags(b.useGravity ? (bodyFlags & ~BT_DISABLE_WORLD_GRAVITY) : (bodyFlags | BT_DISABLE_WORLD_GRAVITY));
    rb.setUserIndex(static_cast<int>(slot));
    rb.setUserIndex2(PackFlags(kOnBody | kCompound | (b.kinematic ? 0 : kDynamic), slot));
    world.addRigidBody(&rb, static_cast<int>(group), static_cast<int>(mask));
    if (!b.useGravity) rb.setGravity(btVector3(0, 0, 0));
    // Kinematic bodies (characters) are moved by the game, never by the
    // simulation, and must keep pushing whatever they walk into: they never
    // sleep. Dynamic bodies sleep once they rest (below the thresholds for
    // Bullet's deactivation time, 2 s); a rebuilt body starts awake.
    if (b.kinematic) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.f);
        rb.setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    }
    b.inWorld = true;
}

void World::Impl::PlaceTriggersOf(BodySlot& b) {
    for (std::uint32_t cs : b.colliders) {
        ColliderSlot& c = colliders[cs];
        if (!c.objectInWorld) continue;
        const btTransform t = OwnerWorld(c) * CenterOffset(c);
        // Unchanged, the trigger keeps its revision, and its pairs their answers.
        if (t == c.object->getWorldTransform()) continue;
        c.object->setWorldTransform(t);
        world.updateSingleAabb(c.object.get());
    }
}

void World::Impl::PlaceBodyTriggers() {
    for (std::uint32_t slot : movedBodies) {
        BodySlot& b = bodies[slot];
        b.triggersQueued = false;
        if (b.live && !bodyTriggersStale) PlaceTriggersOf(b);
    }
    movedBodies.clear();
    if (!bodyTriggersStale) return;
    bodyTriggersStale = false;
    for (std::uint32_t i = 0; i < bodies.Size(); ++i) {
        BodySlot& b = bodies[i];
        // A sleeping body has not moved: the game's moves wake it first.
        if (b.live && b.rigid->isActive()) PlaceTriggersOf(b);
    }
}

}  // namespace gulch::physics
