#pragma once
// Collider components: the shapes game objects carry into the physics world.
// A collider's world shape follows its object's transform at every physics
// step; its layer is its object's layer. Disabling the component or
// deactivating its object takes it out of the world without trigger exits;
// destroying it removes it. The physics system (physics_system.h) must be
// installed before colliders wake; without it they stay inert.
#include "platform/core/math.h"
#include "platform/physics/ids.h"
#include "platform/physics/types.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace gulch {

class PhysicsSystem;
class Rigidbody;

class Collider : public Behaviour {
    GULCH_OBJECT(Collider, Behaviour)
public:
    // Trigger volumes report overlaps and push nothing.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in local space.
    Vec3 center{0.f};

    // World axis-aligned box of the scaled shape (empty box at the object when not in a world).
    gulch::Bounds Bounds() const;
    // The rigid body this collider moves with: on its object or the nearest parent with one.
    Rigidbody* AttachedRigidbody() const;
    // The shape in the object's local space.
    virtual physics::Shape LocalShape() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- the physics system's bookkeeping ---
    physics::ColliderId WorldId() const { return id_; }

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    physics::ColliderId id_;
    physics::BodyId body_;
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};
    physics::Shape syncedShape_;
    int syncedLayer_ = -1;
    bool syncedTrigger_ = false;
    Vec3 syncedScale_{1.f};
    bool onOwnBody_ = false;  // its body is its own object's: no offset to keep
    std::size_t slot_ = 0;  // index in the system's list
    std::size_t enabledSlot_ = 0;  // index in its list of enabled colliders
    bool listedEnabled_ = false;
    bool attachPending_ = false;  // in the system's list of colliders whose body is to be found
};

// A box of `size` (full edge lengths) around `center`.
class BoxCollider final : public Collider {
    GULCH_OBJECT(BoxCollider, Collider)
public:
    Vec3 size{1.f};
    physics::Shape LocalShape() const override { return physics::Shape::Box(center, size); }
};

class SphereCollider final : public Collider {
    GULCH_OBJECT(SphereCollider, Collider)
public:
    float radius = 0.5f;
    physics::Shape LocalShape() const override { return physics::Shape::Sphere(center, radius); }
};

// Runs along local y; the height counts both caps.
class CapsuleCollider final : public Collider {
    GULCH_OBJECT(CapsuleCollider, Collider)
public:
    float radius = 0.5f;
    float height = 2.f;
    physics::Shape LocalShape() const override { return physics::Shape::Capsule(center, radius, height); }
};

}  // namespace gulch
