#pragma once
// Plain values exchanged with the physics world: poses, shape and body
// descriptions, trigger events and ray hits. No Bullet types appear here.
#include "platform/core/math.h"
#include "platform/physics/ids.h"

#include <cstdint>

namespace gulch::physics {

// World placement of a collider's owner: position, rotation and lossy scale.
// The scale stretches the shape as the owner's transform would:
//   box      size × |scale| per axis,
//   sphere   radius × the largest |scale| component,
//   capsule  radius × max(|scale.x|, |scale.z|), height × |scale.y|;
// the shape's centre offset is scaled and rotated with the owner.
struct Pose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
};

// World placement of a rigid body (bodies have no scale).
struct BodyPose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

// Geometry of a collider in its owner's local space. Only the fields of the
// shape's kind are used. A capsule runs along local Y; its height counts both
// caps, and a height below 2 × radius makes it a sphere.
struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0.f};
    Vec3 size{1.f};       // box: full edge lengths
    float radius = 0.5f;  // sphere, capsule
    float height = 2.f;   // capsule

    static Shape Box(const Vec3& center, const Vec3& size) { return {ShapeKind::Box, center, size, 0.5f, 2.f}; }
    static Shape Sphere(const Vec3& center, float radius) { return {ShapeKind::Sphere, center, Vec3(1.f), radius, 2.f}; }
    static Shape Capsule(const Vec3& center, float radius, float height) {
        return {ShapeKind::Capsule, center, Vec3(1.f), radius, height};
    }
};

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Everything needed to create a collider. `body` empty means static.
struct ColliderDesc {
    Shape shape;
    Pose pose;
    int layer = 0;                // 0..31; out-of-range values are logged and become 0
    bool trigger = false;
    bool enabled = true;
    BodyId body;
    std::uint64_t userData = 0;   // free for the binding layer (e.g. the owning component)
};

// Everything needed to create a rigid body. Mass must be positive (smaller
// values are logged and become 1). Friction between two objects is the product
// of theirs, so a frictionless body (the default) slides along whatever it
// touches: a velocity-driven character keeps the speed it is given.
struct BodyDesc {
    BodyPose pose;
    float mass = 1.f;
    bool kinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;  // all three rotation axes (characters)
    float friction = 0.f;
};

enum class TriggerEventKind : std::uint8_t { Enter, Exit };

// One change of overlap between a trigger `a` and another collider `b` (when
// both are triggers, `a` is the one created first).
struct TriggerEvent {
    TriggerEventKind kind = TriggerEventKind::Enter;
    ColliderId a;
    ColliderId b;
    friend constexpr bool operator==(const TriggerEvent&, const TriggerEvent&) = default;
};

struct RaycastHit {
    ColliderId collider;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
};

}  // namespace gulch::physics
