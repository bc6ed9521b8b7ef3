/*
 * Keeps agent components and the navigation world in step. An update first serves a pending
 * rebuild, then pushes changed agent fields into the world, advances the crowd and copies the
 * results back into transforms. The order matters: agents walk on the newest mesh with the newest
 * settings in the same frame.
 */
#include "platform/nav/nav_system.h"

#include "platform/core/slot_list.h"

#include "platform/scene/scene_object.h"

namespace gulch {
namespace {
bool SameParams(const nav::AgentParams& a, const nav::AgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.speed == b.speed && a.acceleration == b.acceleration &&
           a.angularSpeed == b.angularSpeed && a.stoppingDistance == b.stoppingDistance &&
           a.avoidance == b.avoidance && a.autoBraking == b.autoBraking;
}
}  // namespace

NavSystem::~NavSystem() {
    // Components may outlive the system; clearing their pointer sends later calls down the branch
    // without one.
    for (NavMeshAgent* a : agents_) a->system_ = nullptr;
}

void NavSystem::Register(NavMeshAgent& a) {
    if (a.system_) return;
    a.synced_ = a.Params();
    a.id_ = world_.AddAgent(a.GetTransform().Position(), a.synced_);
    // Enabling follows in OnEnable, when the component is enabled.
    world_.SetEnabled(a.id_, false);
    // A new slot in the world is not stopped, so false mirrors it, and the Sync at the end then
    // sends isStopped if it was set beforehand.
    a.syncedStopped_ = false;
    a.system_ = this;
    SlotListAdd(agents_, a, &NavMeshAgent::slot_);
    Sync(a);
}

void NavSystem::Unregister(NavMeshAgent& a) {
    if (a.system_ != this) return;
    world_.RemoveAgent(a.id_);
    SlotListRemove(agents_, a, &NavMeshAgent::slot_);
    a.system_ = nullptr;
    a.id_ = {};
}

void NavSystem::Sync(NavMeshAgent& a) {
    nav::AgentParams p = a.Params();
    // Compared with the copy last sent because SetParams also resets the speed cap, which would
    // undo braking if done every frame.
    if (!SameParams(p, a.synced_)) {
        world_.SetParams(a.id_, p);
        a.synced_ = p;
    }
    if (a.isStopped != a.syncedStopped_) {
        world_.SetStopped(a.id_, a.isStopped);
        a.syncedStopped_ = a.isStopped;
    }
}

void NavSystem::Update(Engine& engine) {
    if (rebuildRequested_) {
        // Cleared before the surfaces run, so with no active surface the request is dropped rather
        // than repeated.
        rebuildRequested_ = false;
        for (NavMeshSurface* surface : engine.FindObjectsOfType<NavMeshSurface>())
            if (surface->IsActiveAndEnabled()) surface->BuildNavMesh();
    }
    for (NavMeshAgent* a : agents_) Sync(*a);
    world_.Update(engine.GetTime().deltaTime);
    for (NavMeshAgent* a : agents_) {
        // Disabled and unplaced agents keep their transform as it is.
        if (!a->IsActiveAndEnabled() || !world_.IsOnMesh(a->id_)) continue;
        Transform& t = a->GetTransform();
        Vec3 p = world_.Position(a->id_);
        // The rotation is about y alone, so pitch and roll set from elsewhere are overwritten.
        Quat q = QuatFromEuler(Vec3(0.f, world_.Facing(a->id_), 0.f));
        // An agent at rest costs no transform write.
        if (p != t.Position() || q != t.Rotation()) t.SetPositionAndRotation(p, q);
    }
}

namespace nav {
NavSystem* Install(Engine& engine) {
    // A second call returns the system already there, with its mesh and agents.
    if (auto* existing = engine.GetSystem<NavSystem>()) return existing;
    return engine.AddSystem(std::make_unique<NavSystem>());
}
}  // namespace nav

}  // namespace gulch
