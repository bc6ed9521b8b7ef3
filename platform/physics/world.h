#pragma once
// A standalone physics world: static and body-borne colliders, rigid bodies,
// trigger events, and sphere-overlap and ray queries with layer masks.
//
// Rules the game relies on:
// - Gravity is (0, -9.81, 0) until set. Step(dt) advances exactly one physics
//   step of dt seconds (the engine uses 0.02 s).
// - A collider on no body is static. A collider on a body moves with it: its
//   offset from the body is taken, at the next step or query, from the poses
//   last given to the collider and to the body. A body's solid colliders act
//   as one compound; the body interacts with a layer when any of them does.
// - A dynamic body's pose is the simulation's after each step (GetBodyPose);
//   SetBodyPose teleports it, and setting the pose it already has changes
//   nothing. A kinematic body follows SetBodyPose and pushes dynamic bodies
//   out of its way; velocities given to it are ignored.
// - Trigger events: after every step the set of overlapping collider pairs is
//   compared with the previous step's. A pair counts when at least one side
//   is a trigger, at least one side is on a body, both are enabled, their
//   layers interact and their shapes really overlap (not just their boxes);
//   two colliders of the same body never pair. Overlap is found by the step's
//   collision pass, i.e. at the poses the step starts from. Step returns all
//   Exit events first, then all Enter events, each list ordered by the pair's
//   (a, b) creation order. Enter comes once per overlap however long it lasts.
// - A collider that is disabled, destroyed, attached to or detached from a
//   body, or whose body is destroyed, forgets its pairs without Exit events;
//   if it comes back while still overlapping, the pair enters again. A pair
//   that stops counting for any other reason (moved apart, a layer, trigger
//   flag or matrix change) exits at the next step. Events may name colliders
//   destroyed after the step: check IsValid before use.
// - A body with a single solid collider rests on the ground robustly; with
//   several, Bullet's compound may drop a merely touching contact for a step.
// - Queries see enabled colliders whose layer bit is in the mask; triggers
//   only when includeTriggers is set. Overlap results come in ascending
//   creation order without duplicates. Rays ignore shapes they start inside.
// - A dynamic body that rests (slower than 0.1 m/s and 0.1 rad/s for 2 s,
//   with whatever it rests against) falls asleep. It wakes, with its resting
//   neighbours, when the game sets its pose, velocity, mass, kinematic,
//   gravity or rotation flags, or its colliders; when the world's gravity
//   changes; when a kinematic or awake dynamic body pushes into it; and when
//   a solid static collider or body it overlaps moves, changes, is enabled,
//   disabled or removed. Trigger events do not depend on sleep: a sleeping
//   body inside a trigger stays inside it, and anything moving into it enters.
// - Calls given a stale or empty id do nothing and return defaults.
#include "platform/core/math.h"
#include "platform/physics/ids.h"
#include "platform/physics/layers.h"
#include "platform/physics/types.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace gulch::physics {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- world -----------------------------------------------------------
    void SetGravity(const Vec3& gravity);
    Vec3 Gravity() const;
    // Advances one step of dt seconds (dt <= 0 only refreshes trigger events)
    // and returns that step's trigger events, valid until the next Step.
    const std::vector<TriggerEvent>& Step(float dt);
    // The events returned by the last Step.
    const std::vector<TriggerEvent>& Events() const;

    // --- layers ----------------------------------------------------------
    const LayerTable& Layers() const;
    // Replaces the layer table; existing pairs are re-filtered at the next step.
    void SetLayers(const LayerTable& layers);
    // Changes one cell of the collision matrix (both directions).
    void SetLayerCollision(int a, int b, bool interact);

    // --- colliders -------------------------------------------------------
    ColliderId CreateCollider(const ColliderDesc& desc);
    // Removes the collider; its pairs are forgotten without Exit events.
    void DestroyCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    std::size_t ColliderCount() const;

    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    void SetTrigger(ColliderId id, bool trigger);
    bool IsTrigger(ColliderId id) const;
    // Layer 0..31; out-of-range values are logged and ignored.
    void SetLayer(ColliderId id, int layer);
    int Layer(ColliderId id) const;
    void SetShape(ColliderId id, const Shape& shape);
    Shape GetShape(ColliderId id) const;
    void SetUserData(ColliderId id, std::uint64_t userData);
    std::uint64_t UserData(ColliderId id) const;

    // The owner's world pose. For a collider on a body this also fixes its
    // offset from the body (against the body's pose at the next step).
    void SetPose(ColliderId id, const Pose& pose);
    // The owner's world pose; on a body, the body's current pose times the offset.
    Pose GetPose(ColliderId id) const;
    // World axis-aligned box of the scaled shape, enabled or not.
    Bounds GetBounds(ColliderId id) const;

    // Puts the collider on a body, or makes it static with an empty BodyId.
    void SetBody(ColliderId id, BodyId body);
    BodyId Body(ColliderId id) const;

    // --- rigid bodies ----------------------------------------------------
    BodyId CreateBody(const BodyDesc& desc);
    // Removes the body; its colliders stay, as static colliders.
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    std::size_t BodyCount() const;

    void SetBodyPose(BodyId id, const BodyPose& pose);
    BodyPose GetBodyPose(BodyId id) const;
    // Whether the dynamic body rests asleep: the step neither moves it nor
    // spends time on it. Kinematic bodies never sleep.
    bool IsSleeping(BodyId id) const;
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    void SetVelocity(BodyId id, const Vec3& velocity);
    Vec3 Velocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, const Vec3& radiansPerSecond);
    Vec3 AngularVelocity(BodyId id) const;
    void SetUseGravity(BodyId id, bool use);
    bool UsesGravity(BodyId id) const;
    void SetFreezeRotation(BodyId id, bool freeze);
    bool FreezesRotation(BodyId id) const;
    // Mass must be positive; other values are logged and ignored.
    void SetMass(BodyId id, float mass);
    float Mass(BodyId id) const;
    void SetFriction(BodyId id, float friction);
    float Friction(BodyId id) const;

    // --- queries ---------------------------------------------------------
    // Colliders whose shapes overlap the sphere, appended to `out` (cleared
    // first) in ascending creation order. Returns their number.
    std::size_t OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                              bool includeTriggers, std::vector<ColliderId>& out) const;
    std::vector<ColliderId> OverlapSphere(const Vec3& center, float radius,
                                          std::uint32_t layerMask = kAllLayers,
                                          bool includeTriggers = true) const;
    // The nearest hit along the ray within maxDistance (direction need not be
    // normalised; a zero direction hits nothing).
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      std::uint32_t layerMask = kAllLayers,
                                      bool includeTriggers = true) const;
    // Every collider hit along the ray, one hit each, nearest first, into `out`.
    std::size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::uint32_t layerMask, bool includeTriggers,
                           std::vector<RaycastHit>& out) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gulch::physics
