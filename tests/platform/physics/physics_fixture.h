/*
 * Builds the colliders and bodies that the physics tests share, and collects the trigger events
 * they produce. Static shapes are colliders without a body, while a mover pairs a kinematic body
 * with one sphere. A test moves it with MoveTo, then steps the world and compares the events with
 * those made by Enter and Exit.
 */
#pragma once
// Small scenes for the physics tests: static boxes, and kinematic spheres that
// tests move by hand as the scene binding would.
#include "platform/physics/world.h"

#include <gtest/gtest.h>

#include <vector>

namespace gulch::physics::test {

inline ColliderId StaticBox(World& w, const Vec3& position, const Vec3& size, bool trigger = false, int layer = 0) {
    ColliderDesc d;
    d.shape = Shape::Box(Vec3(0.f), size);
    d.pose.position = position;
    d.trigger = trigger;
    d.layer = layer;
    return w.CreateCollider(d);
}

inline ColliderId StaticSphere(World& w, const Vec3& position, float radius, bool trigger = false, int layer = 0) {
    ColliderDesc d;
    d.shape = Shape::Sphere(Vec3(0.f), radius);
    d.pose.position = position;
    d.trigger = trigger;
    d.layer = layer;
    return w.CreateCollider(d);
}

struct Mover {
    BodyId body;
    ColliderId collider;
};

inline Mover KinematicSphere(World& w, const Vec3& position, float radius, bool trigger = false, int layer = 0) {
    BodyDesc b;
    b.kinematic = true;
    b.pose.position = position;
    Mover m;
    m.body = w.CreateBody(b);
    ColliderDesc d;
    d.shape = Shape::Sphere(Vec3(0.f), radius);
    // Body and collider start at the same position, so the sphere has no offset and MoveTo places
    // its centre exactly.
    d.pose.position = position;
    d.trigger = trigger;
    d.layer = layer;
    d.body = m.body;
    m.collider = w.CreateCollider(d);
    return m;
}

inline void MoveTo(World& w, const Mover& m, const Vec3& position) {
    w.SetBodyPose(m.body, {position, Quat(1.f, 0.f, 0.f, 0.f)});
}

inline TriggerEvent Enter(ColliderId a, ColliderId b) { return {TriggerEventKind::Enter, a, b}; }
inline TriggerEvent Exit(ColliderId a, ColliderId b) { return {TriggerEventKind::Exit, a, b}; }

// Steps n times and gathers every event in order.
inline std::vector<TriggerEvent> StepMany(World& w, int n) {
    std::vector<TriggerEvent> all;
    for (int i = 0; i < n; ++i) {
        const auto& e = w.Step(0.02f);
        // Events are copied out after each step, so the result keeps step order, and the order
        // within each step.
        all.insert(all.end(), e.begin(), e.end());
    }
    return all;
}

}  // namespace gulch::physics::test

namespace gulch::physics {
// Declared in the event's own namespace because GoogleTest finds PrintTo by argument-dependent
// lookup. Failures then show index.generation pairs instead of raw bytes.
inline void PrintTo(const TriggerEvent& e, std::ostream* os) {
    *os << (e.kind == TriggerEventKind::Enter ? "Enter(" : "Exit(") << e.a.index << '.' << e.a.generation << ", "
        << e.b.index << '.' << e.b.generation << ')';
}
}  // namespace gulch::physics
