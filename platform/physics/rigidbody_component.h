#pragma once
// Rigidbody: makes its object move under the physics world. Its colliders are
// those on its object and on children that have no body of their own. A
// dynamic body's pose is written back into its transform after every physics
// step; moving its transform from code teleports it. A kinematic body follows
// its transform and pushes dynamic bodies aside.
#include "platform/core/math.h"
#include "platform/physics/ids.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace gulch {

class PhysicsSystem;

class Rigidbody final : public Behaviour {
    GULCH_OBJECT(Rigidbody, Behaviour)
public:
    float mass = 1.f;
    bool isKinematic = false;
    bool useGravity = true;
    // Locks all three rotation axes (characters).
    bool freezeRotation = false;
    // World velocity in m/s: written after every step, and a value set here
    // (or through SetVelocity) is applied at the next step.
    Vec3 velocity{0.f};
    // Radians per second about each world axis, read and written like velocity.
    Vec3 angularVelocity{0.f};

    const Vec3& Velocity() const { return velocity; }
    void SetVelocity(const Vec3& v) { velocity = v; }
    const Vec3& AngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(const Vec3& w) { angularVelocity = w; }

    void Awake() override;
    void OnDestroy() override;

    physics::BodyId WorldId() const { return id_; }

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    physics::BodyId id_;
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};
    float syncedMass_ = 1.f;
    bool syncedKinematic_ = false;
    bool syncedGravity_ = true;
    bool syncedFreeze_ = false;
    Vec3 syncedVelocity_{0.f};
    Vec3 syncedAngular_{0.f};
    std::size_t slot_ = 0;
};

}  // namespace gulch
