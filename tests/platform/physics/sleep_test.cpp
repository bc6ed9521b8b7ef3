// Resting bodies sleep, the game's touches wake them, and trigger events do
// not care either way.
#include "physics_fixture.h"

#include <functional>
#include <string>

namespace gulch::physics::test {
namespace {

struct Crate {
    BodyId body;
    ColliderId box;
};

Crate MakeCrate(World& w, const Vec3& at, const Vec3& size = Vec3(1.f)) {
    BodyDesc b;
    b.pose.position = at;
    Crate c;
    c.body = w.CreateBody(b);
    ColliderDesc d;
    d.shape = Shape::Box(Vec3(0.f), size);
    d.pose.position = at;
    d.body = c.body;
    c.box = w.CreateCollider(d);
    return c;
}

// Steps until every body given sleeps; false if one is still awake after 8 s.
bool SettleAsleep(World& w, std::initializer_list<BodyId> bodies) {
    for (int i = 0; i < 400; ++i) {
        w.Step(0.02f);
        bool all = true;
        for (BodyId b : bodies) all = all && w.IsSleeping(b);
        if (all) return true;
    }
    return false;
}

struct Yard {
    World w;
    ColliderId ground = StaticBox(w, Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));  // top at y = 0
    Crate crate = MakeCrate(w, Vec3(0.f, 0.5f, 0.f));
};

TEST(Sleep, ARestingBodyFallsAsleepWhereItRestsAndStaysThere) {
    Yard y;
    EXPECT_FALSE(y.w.IsSleeping(y.crate.body));
    ASSERT_TRUE(SettleAsleep(y.w, {y.crate.body}));
    const BodyPose rest = y.w.GetBodyPose(y.crate.body);
    EXPECT_NEAR(rest.position.y, 0.5f, 0.02f);
    for (int i = 0; i < 100; ++i) y.w.Step(0.02f);
    EXPECT_TRUE(y.w.IsSleeping(y.crate.body));
    EXPECT_EQ(y.w.GetBodyPose(y.crate.body).position, rest.position);
    EXPECT_EQ(y.w.Velocity(y.crate.body), Vec3(0.f));

    // A falling body does not sleep, however long it falls; a kinematic one never does.
    World air;
    const Crate falling = MakeCrate(air, Vec3(0.f, 100.f, 0.f));
    BodyDesc k;
    k.kinematic = true;
    const BodyId still = air.CreateBody(k);
    for (int i = 0; i < 150; ++i) air.Step(0.02f);
    EXPECT_FALSE(air.IsSleeping(falling.body));
    EXPECT_FALSE(air.IsSleeping(still));
}

TEST(Sleep, WhatTheGameDoesToABodyOrWhatHoldsItUpWakesIt) {
    struct Case {
        std::string what;
        std::function<void(Yard&)> act;
        // Checked after 25 steps; the body must also be awake three steps after the act.
        std::function<bool(const Yard&, const BodyPose&)> moved;
    };
    auto fell = [](const Yard& y, const BodyPose&) { return y.w.GetBodyPose(y.crate.body).position.y < 0.f; };
    auto awake = [](const Yard&, const BodyPose&) { return true; };
    const Case cases[] = {
        {"pose set", [](Yard& y) { y.w.SetBodyPose(y.crate.body, {Vec3(0.f, 3.f, 0.f), Quat(1, 0, 0, 0)}); },
         [](const Yard& y, const BodyPose&) { return y.w.GetBodyPose(y.crate.body).position.y < 2.9f; }},
        {"velocity set", [](Yard& y) { y.w.SetVelocity(y.crate.body, Vec3(2.f, 0.f, 0.f)); },
         [](const Yard& y, const BodyPose& r) { return y.w.GetBodyPose(y.crate.body).position.x > r.position.x + 0.5f; }},
        {"spin set", [](Yard& y) { y.w.SetAngularVelocity(y.crate.body, Vec3(0.f, 3.f, 0.f)); },
         [](const Yard& y, const BodyPose& r) {
             return std::abs(glm::dot(y.w.GetBodyPose(y.crate.body).rotation, r.rotation)) < 0.99f;
         }},
        {"world gravity tilted", [](Yard& y) { y.w.SetGravity(Vec3(4.f, -9.81f, 0.f)); },
         [](const Yard& y, const BodyPose& r) { return y.w.GetBodyPose(y.crate.body).position.x > r.position.x + 0.2f; }},
        {"gravity switched off", [](Yard& y) { y.w.SetUseGravity(y.crate.body, false); }, awake},
        {"mass changed", [](Yard& y) { y.w.SetMass(y.crate.body, 5.f); }, awake},
        {"collider reshaped", [](Yard& y) { y.w.SetShape(y.crate.box, Shape::Box(Vec3(0.f), Vec3(1.f, 0.5f, 1.f))); },
         [](const Yard& y, const BodyPose&) { return y.w.GetBodyPose(y.crate.body).position.y < 0.4f; }},
        {"ground disabled", [](Yard& y) { y.w.SetEnabled(y.ground, false); }, fell},
        {"ground destroyed", [](Yard& y) { y.w.DestroyCollider(y.ground); }, fell},
        {"ground lowered", [](Yard& y) { y.w.SetPose(y.ground, {Vec3(0.f, -2.f, 0.f), Quat(1, 0, 0, 0), Vec3(1.f)}); },
         fell},
        {"ground turned into a trigger", [](Yard& y) { y.w.SetTrigger(y.ground, true); }, fell},
        {"a crate dropped on it",
         [](Yard& y) { y.w.SetVelocity(MakeCrate(y.w, Vec3(0.2f, 1.6f, 0.f)).body, Vec3(0.f, -3.f, 0.f)); }, awake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Yard y;
        ASSERT_TRUE(SettleAsleep(y.w, {y.crate.body}));
        const BodyPose rest = y.w.GetBodyPose(y.crate.body);
        c.act(y);
        for (int i = 0; i < 3; ++i) y.w.Step(0.02f);
        EXPECT_FALSE(y.w.IsSleeping(y.crate.body));
        for (int i = 0; i < 22; ++i) y.w.Step(0.02f);
        EXPECT_TRUE(c.moved(y, rest));
    }

    // Left alone, or with only triggers changing around it, it sleeps on.
    Yard y;
    ASSERT_TRUE(SettleAsleep(y.w, {y.crate.body}));
    const ColliderId zone = StaticBox(y.w, Vec3(0.f, 0.5f, 0.f), Vec3(4.f), true);
    y.w.Step(0.02f);
    y.w.SetPose(zone, {Vec3(1.f, 0.5f, 0.f), Quat(1, 0, 0, 0), Vec3(1.f)});
    for (int i = 0; i < 50; ++i) y.w.Step(0.02f);
    EXPECT_TRUE(y.w.IsSleeping(y.crate.body));
}

TEST(Sleep, AKinematicBodyPushesASleeperAndAStackWakesFromBelow) {
    Yard y;
    const Mover pusher = KinematicSphere(y.w, Vec3(-3.f, 0.5f, 0.f), 0.5f);
    ASSERT_TRUE(SettleAsleep(y.w, {y.crate.body}));
    const float x0 = y.w.GetBodyPose(y.crate.body).position.x;
    for (int i = 1; i <= 60; ++i) {
        MoveTo(y.w, pusher, Vec3(-3.f + 0.05f * float(i), 0.5f, 0.f));
        y.w.Step(0.02f);
    }
    EXPECT_GT(y.w.GetBodyPose(y.crate.body).position.x, x0 + 0.5f);

    // Two crates stacked sleep together; taking the bottom one's collider away drops the top one.
    Yard s;
    const Crate top = MakeCrate(s.w, Vec3(0.f, 1.5f, 0.f));
    ASSERT_TRUE(SettleAsleep(s.w, {s.crate.body, top.body}));
    s.w.DestroyCollider(s.crate.box);
    for (int i = 0; i < 25; ++i) s.w.Step(0.02f);
    EXPECT_LT(s.w.GetBodyPose(top.body).position.y, 1.f);
}

TEST(Sleep, TriggerEventsAroundASleepingBodyAreThoseOfAnAwakeOne) {
    // One crate with a single box, one made of two boxes (a compound): each
    // part pairs with a trigger on its own.
    for (bool compound : {false, true}) {
        SCOPED_TRACE(compound ? "compound" : "single shape");
        Yard y;
        std::vector<ColliderId> parts{y.crate.box};
        if (compound) {
            ColliderDesc d;
            d.shape = Shape::Box(Vec3(0.f), Vec3(0.5f));
            d.pose.position = Vec3(0.f, 1.25f, 0.f);
            d.body = y.crate.body;
            parts.push_back(y.w.CreateCollider(d));
        }
        auto all = [&](TriggerEvent (*kind)(ColliderId, ColliderId), ColliderId trigger) {
            std::vector<TriggerEvent> e;
            for (ColliderId p : parts) e.push_back(kind(trigger, p));
            return e;
        };
        const ColliderId zone = StaticBox(y.w, Vec3(0.f, 1.f, 0.f), Vec3(6.f, 2.f, 6.f), true);
        EXPECT_EQ(y.w.Step(0.02f), all(Enter, zone));
        ASSERT_TRUE(SettleAsleep(y.w, {y.crate.body}));
        // Asleep inside, it stays inside.
        EXPECT_TRUE(StepMany(y.w, 100).empty());

        // A walker crossing the zone enters and leaves it; the sleeper is undisturbed.
        const Mover walker = KinematicSphere(y.w, Vec3(-6.f, 0.5f, 2.5f), 0.4f);
        std::vector<TriggerEvent> crossing;
        for (int i = 1; i <= 60; ++i) {
            MoveTo(y.w, walker, Vec3(-6.f + 0.2f * float(i), 0.5f, 2.5f));
            const auto& e = y.w.Step(0.02f);
            crossing.insert(crossing.end(), e.begin(), e.end());
        }
        EXPECT_EQ(crossing, (std::vector<TriggerEvent>{Enter(zone, walker.collider), Exit(zone, walker.collider)}));
        EXPECT_TRUE(y.w.IsSleeping(y.crate.body));

        // The zone moved off the sleeper and back: it leaves and enters again, still asleep.
        y.w.SetPose(zone, {Vec3(10.f, 1.f, 0.f), Quat(1, 0, 0, 0), Vec3(1.f)});
        EXPECT_EQ(y.w.Step(0.02f), all(Exit, zone));
        y.w.SetPose(zone, {Vec3(0.f, 1.f, 0.f), Quat(1, 0, 0, 0), Vec3(1.f)});
        EXPECT_EQ(y.w.Step(0.02f), all(Enter, zone));
        // A zone appearing around it enters, shrinking off it exits.
        const ColliderId late = StaticSphere(y.w, Vec3(0.f, 0.5f, 0.f), 2.f, true);
        EXPECT_EQ(y.w.Step(0.02f), all(Enter, late));
        y.w.SetShape(late, Shape::Sphere(Vec3(0.f, 3.f, 0.f), 0.5f));
        EXPECT_EQ(y.w.Step(0.02f), all(Exit, late));
        EXPECT_TRUE(y.w.IsSleeping(y.crate.body));

        // Woken and carried out, it exits.
        y.w.SetBodyPose(y.crate.body, {Vec3(0.f, 0.5f, 8.f), Quat(1, 0, 0, 0)});
        EXPECT_EQ(y.w.Step(0.02f), all(Exit, zone));
    }
}

TEST(Sleep, AStandingCharacterKeepsItsTriggersAndMeetsNewOnes) {
    // Kinematic characters never sleep, and one standing still has pairs
    // whose answers are reused: they must still follow every change.
    World w;
    const Mover guard = KinematicSphere(w, Vec3(0.f, 0.5f, 0.f), 0.4f);
    const ColliderId post = StaticBox(w, Vec3(0.f, 0.5f, 0.f), Vec3(2.f), true);
    EXPECT_EQ(w.Step(0.02f), (std::vector<TriggerEvent>{Enter(post, guard.collider)}));
    EXPECT_TRUE(StepMany(w, 50).empty());
    // A nudge that stays inside changes nothing; one through the side leaves.
    MoveTo(w, guard, Vec3(0.3f, 0.5f, 0.f));
    EXPECT_TRUE(StepMany(w, 3).empty());
    MoveTo(w, guard, Vec3(1.5f, 0.5f, 0.f));
    EXPECT_EQ(w.Step(0.02f), (std::vector<TriggerEvent>{Exit(post, guard.collider)}));
    // Its own collider grown back over the post enters it.
    w.SetShape(guard.collider, Shape::Sphere(Vec3(0.f), 0.6f));
    EXPECT_EQ(w.Step(0.02f), (std::vector<TriggerEvent>{Enter(post, guard.collider)}));
    // A trigger it carries finds the post while neither moves.
    ColliderDesc d;
    d.shape = Shape::Sphere(Vec3(0.f), 1.f);
    d.pose.position = Vec3(1.5f, 0.5f, 0.f);
    d.trigger = true;
    d.body = guard.body;
    const ColliderId reach = w.CreateCollider(d);
    EXPECT_EQ(w.Step(0.02f), (std::vector<TriggerEvent>{Enter(post, reach)}));
    EXPECT_TRUE(StepMany(w, 20).empty());
}

}  // namespace
}  // namespace gulch::physics::test
