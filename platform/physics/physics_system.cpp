/*
 * Keeps scene components and the physics world in agreement. Components register themselves, and
 * each keeps synced copies of what the world was last told, so later passes send only differences.
 * A step pushes bodies, then waiting attachments, then enabled colliders; it then advances the
 * world, writes motion back to the transforms and calls the trigger handlers. Static queries push
 * the same changes before they ask the world, and world ids are turned back into components
 * through the object id packed in each collider's user data.
 */
#include "platform/physics/physics_system.h"

#include "platform/core/slot_list.h"

#include "platform/core/log.h"
#include "platform/scene/scene_file.h"

#include <algorithm>

namespace gulch {
namespace {

// The index takes the high half and the generation the low half: index 3, generation 2 packs to
// 0x300000002. Unpack must mirror this.
std::uint64_t Pack(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
ObjectId Unpack(std::uint64_t v) { return ObjectId{std::uint32_t(v >> 32), std::uint32_t(v & 0xFFFFFFFFu)}; }

physics::Pose PoseOf(const Transform& t) { return {t.Position(), t.Rotation(), t.LossyScale()}; }

// Compares only the fields the kind uses, so a leftover radius on a box does not count as a
// change.
bool SameShape(const physics::Shape& a, const physics::Shape& b) {
    if (a.kind != b.kind || a.center != b.center) return false;
    switch (a.kind) {
        case physics::ShapeKind::Box: return a.size == b.size;
        case physics::ShapeKind::Sphere: return a.radius == b.radius;
        case physics::ShapeKind::Capsule: return a.radius == b.radius && a.height == b.height;
    }
    return false;
}

// Layers outside 0..31 are treated as layer 0, so an object on layer 40 collides as Default.
int LayerOf(const SceneObject& o) { return physics::LayerTable::InRange(o.Layer()) ? o.Layer() : 0; }

PhysicsSystem* Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem* CurrentOrWarn(const char* what) {
    PhysicsSystem* s = Current();
    // One flag serves every caller, so only the first call made without a system is logged.
    static bool warned = false;
    if (!s && !warned) {
        warned = true;
        log::Warning("Physics.{} called without a physics system installed: nothing is hit", what);
    }
    return s;
}

// Uses the installed world's table, or a fixed copy of the game's layers when there is no system,
// so that names resolve before installation too.
const physics::LayerTable& Table() {
    if (PhysicsSystem* s = Current()) return s->World().Layers();
    static const physics::LayerTable game = physics::GameLayers();
    return game;
}

// The nearest body on the collider's object or an ancestor's, if it is in the
// world; `own` tells whether it is on the collider's own object.
physics::BodyId FindBody(const Collider& c, bool& own) {
    own = false;
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        if (auto* rb = t->GetSceneObject().GetComponent<Rigidbody>()) {
            // The walk stops at the nearest Rigidbody even when that one is not in the world. The
            // result is then an invalid id, and bodies further up are not considered.
            own = t == &c.GetTransform() && rb->WorldId().Valid();
            return rb->WorldId();
        }
    }
    return {};
}

}  // namespace

namespace physics {

LayerTable GameLayers() {
    LayerTable t;
    t.SetName(8, "Ground");
    t.SetName(9, "Player");
    t.SetName(10, "Collectible");
    t.SetName(11, "Trigger");
    t.SetName(12, "Character");
    t.SetName(13, "Bullet");
    t.SetName(14, "Obstacle");
    t.SetName(15, "Resource");
    return t;
}

PhysicsSystem* Install(Engine& engine) {
    // A repeated install returns the running system and leaves its registrations alone.
    if (auto* existing = engine.GetSystem<PhysicsSystem>()) return existing;
    SceneFile::SetLayerResolver([](std::string_view name) { return LayerMask::NameToLayer(name); });
    return engine.AddSystem(std::make_unique<PhysicsSystem>());
}

}  // namespace physics

PhysicsSystem::PhysicsSystem() {
    // The same names back the fallback in Table, so a layer name gives the same index before and
    // after installation.
    world_.SetLayers(physics::GameLayers());
    colliders_.reserve(1024);
    enabledColliders_.reserve(1024);
    bodies_.reserve(128);
    pendingAttachments_.reserve(256);
}

// Components may outlive the system. Clearing their pointers turns their later enable, disable and
// destroy calls into no-ops.
PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : colliders_) {
        c->system_ = nullptr;
        c->listedEnabled_ = false;
    }
    for (Rigidbody* b : bodies_) b->system_ = nullptr;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Register(Collider& c) {
    if (c.system_) return;
    physics::ColliderDesc d;
    d.shape = c.LocalShape();
    d.pose = PoseOf(c.GetTransform());
    d.layer = LayerOf(c.GetSceneObject());
    d.trigger = c.isTrigger;
    d.enabled = false;  // OnEnable follows when the component is enabled
    d.userData = Pack(c.Id());
    c.id_ = world_.CreateCollider(d);
    c.system_ = this;
    c.syncedShape_ = d.shape;
    c.syncedLayer_ = d.layer;
    c.syncedTrigger_ = d.trigger;
    // The world has just been given this state, so recording it keeps the first Refresh from
    // sending it again.
    c.syncedVersion_ = c.GetTransform().Version();
    c.syncedScale_ = d.pose.scale;
    c.onOwnBody_ = false;
    SlotListAdd(colliders_, c, &Collider::slot_);
    // The body is not looked up here because a Rigidbody on the same object or a parent may not
    // have registered yet. The next sync resolves it, whatever order they woke in.
    PendAttachment(c);
}

void PhysicsSystem::PendAttachment(Collider& c) {
    // The flag keeps a collider in the list once. Unregister erases a single entry, so a duplicate
    // would leave a dangling pointer behind.
    if (c.attachPending_ || c.system_ != this) return;
    c.attachPending_ = true;
    pendingAttachments_.push_back(&c);
}

void PhysicsSystem::Unregister(Collider& c) {
    if (c.system_ != this) return;
    world_.DestroyCollider(c.id_);
    SlotListRemove(colliders_, c, &Collider::slot_);
    if (c.listedEnabled_) SlotListRemove(enabledColliders_, c, &Collider::enabledSlot_);
    c.listedEnabled_ = false;
    // ResolveAttachments follows these pointers without checking them, so a collider must leave
    // the list before it goes away.
    if (c.attachPending_) {
        pendingAttachments_.erase(std::find(pendingAttachments_.begin(), pendingAttachments_.end(), &c));
        c.attachPending_ = false;
    }
    c.system_ = nullptr;
    c.id_ = {};
    c.body_ = {};
    c.onOwnBody_ = false;
}

void PhysicsSystem::SetColliderEnabled(Collider& c, bool enabled) {
    if (c.system_ != this) return;
    // Disabled colliders are skipped by the sync passes, so this one may hold an old pose or
    // shape; it is brought up to date before the world can report it.
    if (enabled) Refresh(c);
    world_.SetEnabled(c.id_, enabled);
    // Testing listedEnabled_ makes repeated calls with the same value harmless to the list.
    if (enabled && !c.listedEnabled_) SlotListAdd(enabledColliders_, c, &Collider::enabledSlot_);
    else if (!enabled && c.listedEnabled_) SlotListRemove(enabledColliders_, c, &Collider::enabledSlot_);
    c.listedEnabled_ = enabled;
}

void PhysicsSystem::Register(Rigidbody& b) {
    if (b.system_) return;
    physics::BodyDesc d;
    const Transform& t = b.GetTransform();
    d.pose = {t.Position(), t.Rotation()};
    // A mass of zero or less becomes 1 in the world, while syncedMass_ below keeps the component's
    // own value, so SyncBody sees no change until the field is edited.
    d.mass = b.mass > 0 ? b.mass : 1.f;
    d.kinematic = b.isKinematic;
    d.useGravity = b.useGravity;
    d.freezeRotation = b.freezeRotation;
    b.id_ = world_.CreateBody(d);
    b.system_ = this;
    b.syncedVersion_ = t.Version();
    b.syncedMass_ = b.mass;
    b.syncedKinematic_ = b.isKinematic;
    b.syncedGravity_ = b.useGravity;
    b.syncedFreeze_ = b.freezeRotation;
    // The description carries no velocity, so zero is what the world knows. A velocity set on the
    // component before it woke differs from this and is sent by the first SyncBody.
    b.syncedVelocity_ = Vec3(0.f);
    b.syncedAngular_ = Vec3(0.f);
    SlotListAdd(bodies_, b, &Rigidbody::slot_);
    // Colliders on its object and below it may now ride on it.
    for (Collider* c : b.GetSceneObject().GetComponentsInChildren<Collider>(true)) PendAttachment(*c);
}

void PhysicsSystem::Unregister(Rigidbody& b) {
    if (b.system_ != this) return;
    // Its colliders fall to the next body up, or to none.
    for (Collider* c : colliders_)
        if (c->body_ == b.id_) PendAttachment(*c);
    // The colliders are queued above while b.id_ still names the body they are compared with.
    world_.DestroyBody(b.id_);
    SlotListRemove(bodies_, b, &Rigidbody::slot_);
    b.system_ = nullptr;
    b.id_ = {};
}

Collider* PhysicsSystem::ColliderOf(physics::ColliderId id) const {
    // An id whose slot was freed or reused stops here, before its user data is read.
    if (!world_.IsValid(id)) return nullptr;
    return dynamic_cast<Collider*>(Object::Lookup(Unpack(world_.UserData(id))));
}

// ---------------------------------------------------------------- sync

void PhysicsSystem::Refresh(Collider& c) {
    if (c.system_ != this) return;
    const Transform& t = c.GetTransform();
    if (t.Version() != c.syncedVersion_) {
        // On its own object's body a collider moves with the body, which
        // follows the same transform: only a new scale is news to it. That
        // body stays its body wherever the object is re-parented; losing it
        // re-resolves every attachment.
        const Vec3 scale = t.LossyScale();
        // On its own body, a move from x = 1 to x = 5 at the same scale only records the new
        // version. A scale change from 1 to 2 goes through the block and sends the pose.
        if (!c.onOwnBody_ || scale != c.syncedScale_) {
            // A moved collider may also have been re-parented under another body.
            physics::BodyId body = FindBody(c, c.onOwnBody_);
            if (!(body == c.body_)) {
                world_.SetBody(c.id_, body);
                c.body_ = body;
            }
            world_.SetPose(c.id_, PoseOf(t));
            c.syncedScale_ = scale;
        }
        c.syncedVersion_ = t.Version();
    }
    // Layer, trigger flag and shape are compared on every call, outside the version test:
    // isTrigger, center and the sizes are plain public fields, and writing them does not touch the
    // transform.
    int layer = LayerOf(c.GetSceneObject());
    if (layer != c.syncedLayer_) {
        world_.SetLayer(c.id_, layer);
        c.syncedLayer_ = layer;
    }
    if (c.isTrigger != c.syncedTrigger_) {
        world_.SetTrigger(c.id_, c.isTrigger);
        c.syncedTrigger_ = c.isTrigger;
    }
    physics::Shape shape = c.LocalShape();
    if (!SameShape(shape, c.syncedShape_)) {
        world_.SetShape(c.id_, shape);
        c.syncedShape_ = shape;
    }
}

void PhysicsSystem::SyncBody(Rigidbody& b) {
    const Transform& t = b.GetTransform();
    // WriteBack records the version it produces, so a mismatch here means something else moved the
    // transform, and the body is placed there.
    if (t.Version() != b.syncedVersion_) {
        world_.SetBodyPose(b.id_, {t.Position(), t.Rotation()});
        b.syncedVersion_ = t.Version();
    }
    if (b.mass != b.syncedMass_) {
        // A mass of zero or less is not sent: going from 5 to 0 leaves the body at 5. The value is
        // still recorded, so the test does not repeat every step.
        if (b.mass > 0) world_.SetMass(b.id_, b.mass);
        b.syncedMass_ = b.mass;
    }
    if (b.isKinematic != b.syncedKinematic_) {
        world_.SetKinematic(b.id_, b.isKinematic);
        b.syncedKinematic_ = b.isKinematic;
    }
    if (b.useGravity != b.syncedGravity_) {
        world_.SetUseGravity(b.id_, b.useGravity);
        b.syncedGravity_ = b.useGravity;
    }
    if (b.freezeRotation != b.syncedFreeze_) {
        world_.SetFreezeRotation(b.id_, b.freezeRotation);
        b.syncedFreeze_ = b.freezeRotation;
    }
    // The synced value is what WriteBack last read, so only a velocity assigned since then
    // replaces the one the simulation computed.
    if (b.velocity != b.syncedVelocity_) {
        world_.SetVelocity(b.id_, b.velocity);
        b.syncedVelocity_ = b.velocity;
    }
    if (b.angularVelocity != b.syncedAngular_) {
        world_.SetAngularVelocity(b.id_, b.angularVelocity);
        b.syncedAngular_ = b.angularVelocity;
    }
}

void PhysicsSystem::ResolveAttachments() {
    for (Collider* c : pendingAttachments_) {
        // Cleared before the early continue below, so the collider can be queued again even when
        // its body turns out unchanged.
        c->attachPending_ = false;
        physics::BodyId body = FindBody(*c, c->onOwnBody_);
        if (body == c->body_) continue;
        world_.SetBody(c->id_, body);
        world_.SetPose(c->id_, PoseOf(c->GetTransform()));
        c->body_ = body;
        // Recording version and scale spares the Refresh that follows in the same sync a second
        // body lookup and pose update.
        c->syncedVersion_ = c->GetTransform().Version();
        c->syncedScale_ = c->GetTransform().LossyScale();
    }
    pendingAttachments_.clear();
}

void PhysicsSystem::SyncTransforms() {
    for (Rigidbody* b : bodies_) SyncBody(*b);
    // Runs before the collider pass so that colliders given a new body here are already marked as
    // synced.
    if (!pendingAttachments_.empty()) ResolveAttachments();
    for (Collider* c : enabledColliders_) Refresh(*c);
}

void PhysicsSystem::SyncForQuery() {
    // A body on an inactive object carries only disabled colliders, which no
    // query sees; the next step brings it up to date.
    for (Rigidbody* b : bodies_)
        if (b->GetSceneObject().ActiveInHierarchy()) SyncBody(*b);
    if (!pendingAttachments_.empty()) ResolveAttachments();
    for (Collider* c : enabledColliders_) Refresh(*c);
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody* b : bodies_) {
        // A body asleep has not moved and has no speed: once that is written,
        // leave its transform (and its colliders) alone.
        if (b->velocity == Vec3(0.f) && b->angularVelocity == Vec3(0.f) && world_.IsSleeping(b->id_)) continue;
        // A kinematic body is driven by its transform, so its pose is not read back; only its
        // velocities are.
        if (!b->isKinematic) {
            physics::BodyPose p = world_.GetBodyPose(b->id_);
            Transform& t = b->GetTransform();
            // With rotation frozen, the transform keeps the rotation it has instead of taking the
            // one read from the world.
            if (b->freezeRotation) t.SetPosition(p.position);
            else t.SetPositionAndRotation(p.position, p.rotation);
            // Taken after the write, which changes the version. Otherwise the next SyncBody would
            // take the simulated motion for an outside move and place the body again.
            b->syncedVersion_ = t.Version();
        }
        b->velocity = b->syncedVelocity_ = world_.Velocity(b->id_);
        b->angularVelocity = b->syncedAngular_ = world_.AngularVelocity(b->id_);
    }
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::Simulate(Engine&, float dt) {
    SyncTransforms();
    const auto& events = world_.Step(dt);
    // Delivery reads this copy, not the result of Step, while handlers are free to change the
    // world.
    events_.assign(events.begin(), events.end());
    // Comes before delivery so that handlers see the positions and velocities of this step.
    WriteBack();
    for (const physics::TriggerEvent& e : events_) Deliver(e);
}

void PhysicsSystem::Deliver(const physics::TriggerEvent& e) {
    Collider* a = ColliderOf(e.a);
    Collider* b = ColliderOf(e.b);
    // Ids are resolved one event at a time, so a collider destroyed by an earlier handler drops
    // its remaining events.
    if (!a || !b) return;
    Ref<Collider> ra(a), rb(b);
    bool enter = e.kind == physics::TriggerEventKind::Enter;
    Send(*a, *b, enter);
    // Handlers on the first side may have destroyed either collider, so the second side is told
    // only if both still exist.
    if (ra && rb) Send(*rb, *ra, enter);
}

void PhysicsSystem::Send(Collider& self, Collider& other, bool enter) {
    // Receivers are collected before any is called, since a handler may add or remove components
    // and upset a walk over the live list.
    receivers_.clear();
    auto gather = [&](const SceneObject& o) {
        for (const auto& comp : o.Components())
            if (auto* beh = dynamic_cast<Behaviour*>(comp.get())) receivers_.emplace_back(beh);
    };
    const SceneObject& own = self.GetSceneObject();
    gather(own);
    // Scripts beside the rigid body also hear about colliders on child objects. When both are on
    // one object it is gathered once, or each handler would run twice.
    if (Rigidbody* rb = self.AttachedRigidbody(); rb && &rb->GetSceneObject() != &own) gather(rb->GetSceneObject());
    Ref<Collider> otherRef(&other);
    for (const Ref<Behaviour>& r : receivers_) {
        Behaviour* beh = r.Get();
        // Looked up again for each receiver: once the other collider is gone, nobody else is
        // called. A receiver that is gone or was switched off by an earlier handler is merely
        // skipped.
        Collider* o = otherRef.Get();
        if (!o) return;
        if (!beh || !beh->IsActiveAndEnabled()) continue;
        if (enter) beh->OnTriggerEnter(*o);
        else beh->OnTriggerExit(*o);
    }
}

// ---------------------------------------------------------------- static access

Vec3 Physics::Gravity() {
    PhysicsSystem* s = Current();
    // Without a system this gives a default downward gravity and logs nothing, unlike SetGravity.
    return s ? s->World().Gravity() : Vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const Vec3& gravity) {
    if (PhysicsSystem* s = CurrentOrWarn("SetGravity")) s->World().SetGravity(gravity);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
    std::vector<Collider*> out;
    PhysicsSystem* s = CurrentOrWarn("OverlapSphere");
    if (!s) return out;
    // Pushes edits made since the last step, so the query finds objects where their transforms are
    // now.
    s->SyncForQuery();
    // Kept between calls so its storage can be reused.
    thread_local std::vector<physics::ColliderId> ids;
    s->World().OverlapSphere(center, radius, layerMask, includeTriggers, ids);
    out.reserve(ids.size());
    for (physics::ColliderId id : ids)
        if (Collider* c = s->ColliderOf(id)) out.push_back(c);
    return out;
}

std::size_t Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                   std::uint32_t layerMask, bool includeTriggers) {
    // Cleared before the system is checked, so old results never survive a call that returns 0.
    out.clear();
    PhysicsSystem* s = CurrentOrWarn("OverlapSphere");
    if (!s) return 0;
    s->SyncForQuery();
    thread_local std::vector<physics::ColliderId> ids;
    s->World().OverlapSphere(center, radius, layerMask, includeTriggers, ids);
    for (physics::ColliderId id : ids)
        if (Collider* c = s->ColliderOf(id)) out.push_back(c);
    return out.size();
}

std::size_t Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                std::vector<RaycastHit>& out, std::uint32_t layerMask, bool includeTriggers) {
    out.clear();
    PhysicsSystem* s = CurrentOrWarn("RaycastAll");
    if (!s) return 0;
    s->SyncForQuery();
    thread_local std::vector<physics::RaycastHit> hits;
    s->World().RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers, hits);
    for (const physics::RaycastHit& h : hits)
        if (Collider* c = s->ColliderOf(h.collider)) out.push_back(RaycastHit{c, h.point, h.normal, h.distance});
    // Counts the hits that resolved to a component, which can be fewer than the world reported.
    return out.size();
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           std::uint32_t layerMask, bool includeTriggers) {
    PhysicsSystem* s = CurrentOrWarn("Raycast");
    if (!s) return std::nullopt;
    s->SyncForQuery();
    auto hit = s->World().Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
    // No hit and a hit whose collider has no component both come back as nullopt, so a returned
    // RaycastHit holds a non-null collider.
    if (!hit) return std::nullopt;
    Collider* c = s->ColliderOf(hit->collider);
    if (!c) return std::nullopt;
    return RaycastHit{c, hit->point, hit->normal, hit->distance};
}

int LayerMask::NameToLayer(std::string_view name) { return Table().NameToLayer(name); }
// Returns a copy, so the name stays usable after the layer is renamed or the system is gone.
std::string LayerMask::LayerToName(int layer) { return Table().LayerToName(layer); }
std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) { return Table().GetMask(names); }

}  // namespace gulch
