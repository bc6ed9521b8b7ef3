#pragma once
// The physics engine system: runs the physics world inside the frame loop and
// connects it with collider and rigidbody components. Game code reaches it
// through the static helpers of Physics and LayerMask.
//
// Each physics step (Simulate): colliders and bodies whose transforms changed
// since the last step are pushed into the world (a dynamic body moved by code
// is teleported), the world steps, dynamic bodies' poses are written back into
// their transforms (rotation too unless frozen), and trigger events are sent:
// OnTriggerEnter/OnTriggerExit(other) reach every enabled behaviour of both
// objects, and of the rigidbody's object when a collider sits on a child. All
// exits of a step come before its enters.
//
// Layers of the game (the default table):
//   0 Default, 1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI,
//   8 Ground, 9 Player, 10 Collectible, 11 Trigger, 12 Character,
//   13 Bullet, 14 Obstacle, 15 Resource (what cutters look for).
#include "platform/physics/collider_components.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody_component.h"
#include "platform/physics/world.h"
#include "platform/scene/engine.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace gulch {

class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    int Priority() const override { return 0; }
    void Simulate(Engine& engine, float dt) override;

    physics::World& World() { return world_; }
    const physics::World& World() const { return world_; }

    // Pushes every transform change into the world now (queries do this first).
    void SyncTransforms();
    // What a query needs of that: the bodies and colliders it can meet.
    void SyncForQuery();
    // Pushes one collider's transform and fields into the world now.
    void Refresh(Collider& c);
    // The component a world collider belongs to, or null.
    Collider* ColliderOf(physics::ColliderId id) const;

    // --- component registration (the components call these) ---
    void Register(Collider& c);
    void Unregister(Collider& c);
    void SetColliderEnabled(Collider& c, bool enabled);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);

private:
    void SyncBody(Rigidbody& b);
    void ResolveAttachments();
    void PendAttachment(Collider& c);
    void WriteBack();
    void Deliver(const physics::TriggerEvent& e);
    void Send(Collider& self, Collider& other, bool enter);

    physics::World world_;
    std::vector<Collider*> colliders_;
    // The enabled ones: only these need their changes pushed before a step or
    // query. A disabled collider is brought up to date when it is enabled
    // again (and when its bounds are asked for), so pooled objects and the
    // town hidden behind a battle cost nothing per query.
    std::vector<Collider*> enabledColliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<physics::TriggerEvent> events_;
    std::vector<Ref<Behaviour>> receivers_;
    // Colliders whose body may have changed since it was last found: new ones, those
    // under a new body and those of a body that went away. Only these are looked at
    // again, so making or destroying one object costs the same in a town of any size.
    std::vector<Collider*> pendingAttachments_;
};

namespace physics {
// The layer table with the game's layer names (see physics_system.h).
LayerTable GameLayers();
// Adds the physics system to the engine and lets scene files name layers.
PhysicsSystem* Install(Engine& engine);
}  // namespace physics

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
};

// Static access to the current engine's physics world.
class Physics {
public:
    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);
    // Colliders overlapping the sphere, in the world's creation order.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                std::uint32_t layerMask = physics::kAllLayers,
                                                bool includeTriggers = true);
    // The same into `out` (cleared first), which keeps its room: callers that
    // query every frame reuse one list and allocate nothing. Returns the count.
    static std::size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                     std::uint32_t layerMask = physics::kAllLayers, bool includeTriggers = true);
    // The nearest collider hit along the ray within maxDistance.
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             std::uint32_t layerMask = physics::kDefaultRaycastLayers,
                                             bool includeTriggers = true);
    // Every collider hit along the ray, one hit each, nearest first, into
    // `out` (cleared first, room kept). Returns the count.
    static std::size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::vector<RaycastHit>& out, std::uint32_t layerMask = physics::kDefaultRaycastLayers,
                                  bool includeTriggers = true);
};

// Layer names and masks of the current engine's world (the game's table when
// no physics system is installed).
class LayerMask {
public:
    // The layer named so, or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "".
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names are skipped.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace gulch
