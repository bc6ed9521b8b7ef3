// Public calls of World: slot bookkeeping and setters. Bullet objects are
// brought up to date lazily by Impl::Sync (world_sync.cpp).
#include "platform/core/log.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/world_impl.h"

#include <algorithm>
#include <cmath>

namespace gulch::physics {

namespace {

// Used at creation, where a collider has no earlier layer to keep; SetLayer leaves the old layer
// in place instead.
int CheckedLayer(int layer) {
    if (LayerTable::InRange(layer)) return layer;
    log::Warning("physics: layer {} out of range 0..31, using 0", layer);
    return 0;
}

// Exact comparison with no tolerance: the smallest change counts as a move, and so does a rotation
// given as the negated quaternion, though it turns the object the same way.
bool SamePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

}  // namespace

// --- slots -------------------------------------------------------------

ColliderSlot* World::Impl::Get(ColliderId id) { return colliders.Find(id.index, id.generation); }
const ColliderSlot* World::Impl::Get(ColliderId id) const {
    return const_cast<Impl*>(this)->Get(id);
}
BodySlot* World::Impl::Get(BodyId id) { return bodies.Find(id.index, id.generation); }
const BodySlot* World::Impl::Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

// Bits add up until the next sync, while queued lets later marks skip the list. SetLayer followed
// by a rescaling SetPose leaves filter, pose and shape bits on one entry.
void World::Impl::MarkCollider(std::uint32_t slot, std::uint8_t bits) {
    ColliderSlot& c = colliders[slot];
    c.dirty |= bits;
    if (!c.queued) {
        c.queued = true;
        dirtyColliders.push_back(slot);
    }
}

// A body has no separate bits: whatever changed, the whole body is rebuilt at the next sync.
void World::Impl::MarkBody(std::uint32_t slot) {
    BodySlot& b = bodies[slot];
    b.rebuild = true;
    if (!b.queued) {
        b.queued = true;
        dirtyBodies.push_back(slot);
    }
}

World::Impl::Impl() : queryObject() {
    world.setGravity(ToBt(gravity));
    // Bullet keeps only the pointer, so the filter has to live as long as the world does.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders are re-boxed by hand when they move; only bodies need
    // Bullet's per-step refresh.
    world.setForceUpdateAllAabbs(false);
    // Overlapping pairs are then looked for in the broadphase's collide pass, not each time a box
    // is inserted or moved.
    broadphase.m_deferedcollide = true;
    queryObject.setCollisionShape(&querySphere);
    colliders.Reserve(256);
    bodies.Reserve(64);
}

// Bullet's world holds raw pointers to these objects, so the live ones are taken out before the
// slots that own them are destroyed.
World::Impl::~Impl() {
    for (std::uint32_t i = 0; i < bodies.Size(); ++i)
        if (bodies[i].live) RemoveBody(bodies[i]);
    for (std::uint32_t i = 0; i < colliders.Size(); ++i)
        if (colliders[i].live) RemoveObject(colliders[i]);
}

// --- world -------------------------------------------------------------

World::World() : impl_((UseBulletBlockPools(), std::make_unique<Impl>())) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
World::~World() = default;

void World::SetGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
    // A body resting under the old gravity may not rest under the new one.
    // (Bullet hands the new gravity to awake bodies only: wake them first.)
    for (std::uint32_t i = 0; i < impl_->bodies.Size(); ++i) {
        BodySlot& b = impl_->bodies[i];
        // Forced activation also restarts the sleep timer. Kinematic bodies are skipped because
        // gravity does not move them.
        if (b.live && !b.kinematic) b.rigid->activate(true);
    }
    // Bodies that opted out of gravity carry BT_DISABLE_WORLD_GRAVITY and keep zero.
    impl_->world.setGravity(ToBt(gravity));
}
Vec3 World::Gravity() const { return impl_->gravity; }

const std::vector<TriggerEvent>& World::Events() const { return impl_->events; }

const LayerTable& World::Layers() const { return impl_->layers; }
void World::SetLayers(const LayerTable& layers) {
    impl_->layers = layers;
    // A new table can change the outcome for colliders on many layers, so one flag covers them all
    // instead of marking each collider.
    impl_->refilterAll = true;
}
void World::SetLayerCollision(int a, int b, bool interact) {
    // Setting a cell to the value it already has must not cost a refilter of the whole world.
    if (impl_->layers.Collides(a, b) == interact) return;
    impl_->layers.SetCollision(a, b, interact);
    impl_->refilterAll = true;
}

// --- colliders ---------------------------------------------------------

ColliderId World::CreateCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    const std::uint32_t slot = w.colliders.Acquire();
    ColliderSlot& c = w.colliders[slot];
    // Slots are reused but serials only grow, so creation order and remembered pairs go by serial,
    // not by slot index.
    c.serial = w.nextSerial++;
    c.shape = desc.shape;
    c.pose = desc.pose;
    c.layer = CheckedLayer(desc.layer);
    c.trigger = desc.trigger;
    c.enabled = desc.enabled;
    c.userData = desc.userData;
    c.body = kNoSlot;
    c.ownerLocal.setIdentity();
    // Negative dimensions stand for no shape built yet.
    c.builtDims = Vec4(-1.f);
    c.objectInWorld = false;
    // -1 means the collider is not part of its body's compound; a value of 0 or more is its place
    // there.
    c.childIndex = -1;
    c.dirty = 0;
    c.queued = false;
    ColliderId id{slot, c.generation};
    // An empty body id quietly gives a static collider; an id whose body is gone gives one too,
    // but with a warning.
    if (BodySlot* b = w.Get(desc.body)) {
        c.body = desc.body.index;
        b->colliders.push_back(slot);
        // Triggers stay out of the compound, so only a solid collider forces the body to be
        // rebuilt.
        if (!c.trigger) w.MarkBody(c.body);
    } else if (desc.body.Valid()) {
        log::Warning("physics: collider created on a stale body id, made static");
    }
    w.MarkCollider(slot, kDirtyPose | kDirtyShape | kDirtyFilter);
    return id;
}

void World::DestroyCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderSlot* c = w.Get(id);
    if (!c) return;
    // Pairs are found by serial, so this has to happen while the slot still belongs to this
    // collider.
    w.ForgetPairs(c->serial);
    // Taken out of Bullet's world before object is reset below, or the world would keep a dangling
    // pointer.
    w.RemoveObject(*c);
    if (c->body != kNoSlot) {
        BodySlot& b = w.bodies[c->body];
        std::erase(b.colliders, id.index);
        // Only a collider built into the compound leaves a child behind that the body must drop.
        // One still at -1 was never put in.
        if (c->childIndex >= 0) w.MarkBody(c->body);
    }
    // The body's compound may still point at the shape until its rebuild.
    if (c->btShape) w.retiredShapes.push_back(std::move(c->btShape));
    c->object.reset();
    c->body = kNoSlot;
    c->childIndex = -1;
    // Last step: from here on the id is stale, and lookups with it return null.
    w.colliders.Release(id.index);
}

bool World::IsValid(ColliderId id) const { return impl_->Get(id) != nullptr; }
std::size_t World::ColliderCount() const { return impl_->colliders.LiveCount(); }

void World::SetEnabled(ColliderId id, bool enabled) {
    ColliderSlot* c = impl_->Get(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    // Pairs go at once, so no Exit follows. Disabling and enabling between two steps while still
    // overlapping therefore brings a second Enter.
    if (!enabled) impl_->ForgetPairs(c->serial);
    impl_->MarkCollider(id.index, kDirtyFilter);
}
bool World::IsEnabled(ColliderId id) const {
    const ColliderSlot* c = impl_->Get(id);
    return c && c->enabled;
}

// Unlike disabling, this keeps the remembered pairs, so one that no longer counts can still exit
// at the next step.
void World::SetTrigger(ColliderId id, bool trigger) {
    ColliderSlot* c = impl_->Get(id);
    if (!c || c->trigger == trigger) return;
    c->trigger = trigger;
    impl_->MarkCollider(id.index, kDirtyFilter);
}
bool World::IsTrigger(ColliderId id) const {
    const ColliderSlot* c = impl_->Get(id);
    return c && c->trigger;
}

void World::SetLayer(ColliderId id, int layer) {
    ColliderSlot* c = impl_->Get(id);
    if (!c) return;
    // Checked before the comparison with the current layer, so a bad value is logged on each call.
    if (!LayerTable::InRange(layer)) {
        log::Warning("physics: layer {} out of range 0..31, ignored", layer);
        return;
    }
    if (c->layer == layer) return;
    c->layer = layer;
    impl_->MarkCollider(id.index, kDirtyFilter);
}
int World::Layer(ColliderId id) const {
    const ColliderSlot* c = impl_->Get(id);
    return c ? c->layer : 0;
}

void World::SetShape(ColliderId id, const Shape& shape) {
    ColliderSlot* c = impl_->Get(id);
    if (!c) return;
    c->shape = shape;
    impl_->MarkCollider(id.index, kDirtyShape | kDirtyPose);
}
Shape World::GetShape(ColliderId id) const {
    const ColliderSlot* c = impl_->Get(id);
    return c ? c->shape : Shape{};
}

void World::SetUserData(ColliderId id, std::uint64_t userData) {
    if (ColliderSlot* c = impl_->Get(id)) c->userData = userData;
}
std::uint64_t World::UserData(ColliderId id) const {
    const ColliderSlot* c = impl_->Get(id);
    return c ? c->userData : 0;
}

void World::SetPose(ColliderId id, const Pose& pose) {
    ColliderSlot* c = impl_->Get(id);
    if (!c) return;
    // The binding pushes every pose every step; unchanged ones cost nothing.
    const Pose current = GetPose(id);
    if (SamePose(current, pose)) return;
    // The shape is scaled when built, so only a scale change needs a new one: moving from x = 1 to
    // x = 2 marks the pose alone, while going from scale 1 to 2 marks both.
    const bool rescaled = current.scale != pose.scale;
    c->pose = pose;
    impl_->MarkCollider(id.index, rescaled ? (kDirtyPose | kDirtyShape) : kDirtyPose);
}

Pose World::GetPose(ColliderId id) const {
    const Impl& w = *impl_;
    const ColliderSlot* c = w.Get(id);
    if (!c) return {};
    // A static collider, or one whose new pose has not been synced yet, answers with the stored
    // pose. Otherwise the body may have moved since, and the stored position is out of date.
    if (c->body == kNoSlot || (c->dirty & kDirtyPose)) return c->pose;
    btTransform t = w.OwnerWorld(*c);
    // Bullet transforms carry no scale, so it comes from the last pose given.
    return {FromBt(t.getOrigin()), FromBt(t.getRotation()), c->pose.scale};
}

Bounds World::GetBounds(ColliderId id) const {
    const ColliderSlot* c = impl_->Get(id);
    if (!c) return {};
    return impl_->ColliderBounds(*c);
}

void World::SetBody(ColliderId id, BodyId body) {
    Impl& w = *impl_;
    ColliderSlot* c = w.Get(id);
    if (!c) return;
    BodySlot* target = w.Get(body);
    std::uint32_t newSlot = target ? body.index : kNoSlot;
    if (body.Valid() && !target) log::Warning("physics: collider attached to a stale body id, made static");
    // Comparing slots is enough: DestroyBody detaches its colliders, so c->body cannot name an
    // earlier user of the slot. Static to static also ends here.
    if (newSlot == c->body) return;
    // Read before c->body changes, because GetPose goes through the old body. With the body at x =
    // 10 and an offset of 2, the collider stays at x = 12 after the move.
    Pose world = GetPose(id);
    w.ForgetPairs(c->serial);
    if (c->body != kNoSlot) {
        std::erase(w.bodies[c->body].colliders, id.index);
        // The old body must drop the child from its compound; the index means nothing on the new
        // body.
        if (c->childIndex >= 0) w.MarkBody(c->body);
        c->childIndex = -1;
    }
    c->body = newSlot;
    c->pose = world;
    if (target) {
        target->colliders.push_back(id.index);
        if (!c->trigger) w.MarkBody(newSlot);
    }
    // The pose bit makes GetPose return the stored pose until the offset from the new owner is
    // worked out. The geometry is unchanged, so the shape bit is not set.
    w.MarkCollider(id.index, kDirtyPose | kDirtyFilter);
}

BodyId World::Body(ColliderId id) const {
    const ColliderSlot* c = impl_->Get(id);
    if (!c || c->body == kNoSlot) return {};
    // The slot's current generation is the right one, since a collider never stays attached to a
    // destroyed body.
    return {c->body, impl_->bodies[c->body].generation};
}

// --- bodies ------------------------------------------------------------

BodyId World::CreateBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    const std::uint32_t slot = w.bodies.Acquire();
    BodySlot& b = w.bodies[slot];
    b.mass = desc.mass;
    // Written as a negation so that NaN fails too: 0, -3, NaN and infinity all end up as 1.
    if (!(b.mass > 0.f) || !std::isfinite(b.mass)) {
        log::Warning("physics: body mass {} is not positive, using 1", desc.mass);
        b.mass = 1.f;
    }
    b.kinematic = desc.kinematic;
    b.useGravity = desc.useGravity;
    b.freezeRotation = desc.freezeRotation;
    b.friction = desc.friction;
    // False turns off the compound's own bounding tree, so Bullet goes through the children one by
    // one.
    b.compound = std::make_unique<btCompoundShape>(false);
    // No motion state is given: poses are written to and read from the rigid body directly.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setWorldTransform(ToBt(desc.pose.position, desc.pose.rotation));
    // Bullet derives a kinematic body's velocity from the gap between these two transforms. Left
    // at the origin, a body created at x = 50 would seem to cross 50 m in its first step.
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    // shapeLocal places Bullet's transform relative to the body's pose; as identity, the two
    // coincide.
    b.shapeLocal.setIdentity();
    b.shapeLocalInverse.setIdentity();
    b.direct = false;
    b.inWorld = false;
    b.colliders.clear();
    b.childColliders.clear();
    b.queued = false;
    w.MarkBody(slot);
    return {slot, b.generation};
}

void World::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    BodySlot* b = w.Get(id);
    if (!b) return;
    // Colliders stay where the body left them, now static.
    for (std::uint32_t slot : b->colliders) {
        ColliderSlot& c = w.colliders[slot];
        // Read while the collider is still attached, since its position comes from the body.
        // Calling SetBody here instead would erase from the list being walked.
        Pose world = GetPose(w.IdOf(slot));
        w.ForgetPairs(c.serial);
        c.pose = world;
        c.body = kNoSlot;
        c.childIndex = -1;
        w.MarkCollider(slot, kDirtyPose | kDirtyFilter);
    }
    b->colliders.clear();
    b->childColliders.clear();
    // Bullet's world lets go of the body first, then the rigid body is freed, and last the
    // compound it points to.
    w.RemoveBody(*b);
    b->rigid.reset();
    b->compound.reset();
    // The slot may still be listed in dirtyBodies, and there is nothing left to rebuild.
    b->rebuild = false;
    w.bodies.Release(id.index);
}

bool World::IsValid(BodyId id) const { return impl_->Get(id) != nullptr; }
std::size_t World::BodyCount() const { return impl_->bodies.LiveCount(); }

void World::SetBodyPose(BodyId id, const BodyPose& pose) {
    Impl& w = *impl_;
    BodySlot* b = w.Get(id);
    if (!b) return;
    btTransform t = ToBt(pose.position, pose.rotation);
    const btTransform now = w.BodyWorld(*b);
    // Compared before shapeLocal is applied, in the caller's terms. Returning here keeps a resting
    // body asleep when its own pose is pushed back to it.
    if (now.getOrigin() == t.getOrigin() && now.getRotation() == t.getRotation()) return;
    // From the body's pose to Bullet's transform: with a shapeLocal offset of (0, 1, 0) and no
    // rotation, a body set to y = 3 puts Bullet's transform at y = 4.
    t = t * b->shapeLocal;
    b->rigid->setWorldTransform(t);
    // A kinematic body keeps its previous interpolation pose so that Bullet
    // derives the velocity with which it pushes; a dynamic one is teleported.
    if (!b->kinematic) {
        b->rigid->setInterpolationWorldTransform(t);
        b->rigid->activate(true);
    }
    // The box in the broadphase still covers the old place. A body not yet in the world has no box
    // to refresh, and the flag keeps repeated moves from queuing it twice.
    if (b->inWorld && !b->aabbQueued) {
        b->aabbQueued = true;
        w.staleAabbs.push_back(id.index);
    }
    // Queued apart from the box, and also for a body that is not in the world yet.
    if (!b->triggersQueued) {
        b->triggersQueued = true;
        w.movedBodies.push_back(id.index);
    }
}

BodyPose World::GetBodyPose(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    if (!b) return {};
    const btTransform t = impl_->BodyWorld(*b);
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

bool World::IsSleeping(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    // Until its first step a new or rebuilt body is awake.
    return b && b->inWorld && !b->rebuild && !b->rigid->isActive();
}

void World::SetKinematic(BodyId id, bool kinematic) {
    BodySlot* b = impl_->Get(id);
    if (!b || b->kinematic == kinematic) return;
    // The flag counts at once for the other setters, so a SetVelocity right after switching to
    // kinematic is ignored; the Bullet body follows at its rebuild.
    b->kinematic = kinematic;
    impl_->MarkBody(id.index);
}
bool World::IsKinematic(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    return b && b->kinematic;
}

void World::SetVelocity(BodyId id, const Vec3& velocity) {
    BodySlot* b = impl_->Get(id);
    // A kinematic body's velocity comes from its pose changes, so a given one is dropped.
    if (!b || b->kinematic) return;
    b->rigid->setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a Bullet body, and a sleeping one would not move.
    b->rigid->activate(true);
}
Vec3 World::Velocity(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    return b ? FromBt(b->rigid->getLinearVelocity()) : Vec3(0.f);
}

void World::SetAngularVelocity(BodyId id, const Vec3& radiansPerSecond) {
    BodySlot* b = impl_->Get(id);
    // With rotation locked, a spin is dropped and does not wake the body either.
    if (!b || b->kinematic || b->freezeRotation) return;
    b->rigid->setAngularVelocity(ToBt(radiansPerSecond));
    b->rigid->activate(true);
}
Vec3 World::AngularVelocity(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    return b ? FromBt(b->rigid->getAngularVelocity()) : Vec3(0.f);
}

void World::SetUseGravity(BodyId id, bool use) {
    BodySlot* b = impl_->Get(id);
    if (!b || b->useGravity == use) return;
    b->useGravity = use;
    impl_->MarkBody(id.index);
}
bool World::UsesGravity(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    return b && b->useGravity;
}

void World::SetFreezeRotation(BodyId id, bool freeze) {
    BodySlot* b = impl_->Get(id);
    if (!b || b->freezeRotation == freeze) return;
    b->freezeRotation = freeze;
    impl_->MarkBody(id.index);
}
bool World::FreezesRotation(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    return b && b->freezeRotation;
}

void World::SetMass(BodyId id, float mass) {
    BodySlot* b = impl_->Get(id);
    if (!b) return;
    // Unlike at creation, a bad value leaves the current mass. The negation catches NaN as well.
    if (!(mass > 0.f) || !std::isfinite(mass)) {
        log::Warning("physics: body mass {} is not positive, ignored", mass);
        return;
    }
    if (b->mass == mass) return;
    b->mass = mass;
    impl_->MarkBody(id.index);
}
float World::Mass(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    return b ? b->mass : 0.f;
}

void World::SetFriction(BodyId id, float friction) {
    BodySlot* b = impl_->Get(id);
    if (!b) return;
    if (b->friction == friction) return;
    b->friction = friction;
    // Friction goes straight to Bullet without a rebuild. The body is woken because one resting on
    // a slope may start to slide under the new value.
    b->rigid->setFriction(friction);
    if (!b->kinematic) b->rigid->activate(true);
}
float World::Friction(BodyId id) const {
    const BodySlot* b = impl_->Get(id);
    return b ? b->friction : 0.f;
}

}  // namespace gulch::physics
