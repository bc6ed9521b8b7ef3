/*
 * Steps a World by hand and compares the trigger events it returns, as exact lists, with those a
 * given move or change should cause. Every test builds its own World, so no state passes between
 * them. The usual path is to let a pair form, change one thing and step again, as the events are
 * read from the step that follows the change. An event names the trigger first and the other
 * collider second. Between them the tests cover crossing, removal, filtering by body, shape and
 * layer, and the order of events within one step.
 */
#include "physics_fixture.h"

namespace gulch::physics::test {
namespace {

// Each row below sets at least one of the two trigger flags, since the test expects events and a
// solid pair would give none.
struct PassCase {
    const char* name;
    bool zoneIsTrigger;
    bool moverIsTrigger;
    bool dynamicMover;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PassCase; without it a failure prints the parameter as raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TriggerPass : public ::testing::TestWithParam<PassCase> {};

// A sphere crosses a 2 m box at 0.1 m per step: one Enter while it overlaps,
// one Exit once it has left, whichever side is the trigger.
TEST_P(TriggerPass, EntersOnceAndExitsOnLeaving) {
    const PassCase& p = GetParam();
    World w;
    const ColliderId zone = StaticBox(w, Vec3(0.f), Vec3(2.f), p.zoneIsTrigger);
    Mover m;
    if (p.dynamicMover) {
        BodyDesc b;
        b.pose.position = Vec3(-3.f, 0.f, 0.f);
        // With gravity on, the sphere would drop several metres in the 1.2 s of the run and miss
        // the box.
        b.useGravity = false;
        m.body = w.CreateBody(b);
        ColliderDesc d;
        d.shape = Shape::Sphere(Vec3(0.f), 0.5f);
        d.pose.position = b.pose.position;
        d.trigger = p.moverIsTrigger;
        d.body = m.body;
        m.collider = w.CreateCollider(d);
    } else {
        m = KinematicSphere(w, Vec3(-3.f, 0.f, 0.f), 0.5f, p.moverIsTrigger);
    }
    // The trigger is expected first. When both sides are triggers the zone takes that place, and
    // the pair still gives one Enter, not one for each side.
    const ColliderId a = p.zoneIsTrigger ? zone : m.collider;
    const ColliderId b = p.zoneIsTrigger ? m.collider : zone;

    std::vector<TriggerEvent> seen;
    std::vector<float> at;
    for (int i = 1; i <= 60; ++i) {
        // Both ways cover the same path: 5 m/s over 0.02 s is 0.1 m, so 60 steps lead from x = -3
        // to about x = 3. Setting the velocity anew each step keeps that pace even if something
        // slows the body.
        if (p.dynamicMover) w.SetVelocity(m.body, Vec3(5.f, 0.f, 0.f));
        else MoveTo(w, m, Vec3(-3.f + 0.1f * static_cast<float>(i), 0.f, 0.f));
        const float x = w.GetBodyPose(m.body).position.x;
        for (const TriggerEvent& e : w.Step(0.02f)) {
            seen.push_back(e);
            at.push_back(x);
        }
    }
    ASSERT_EQ(seen, (std::vector<TriggerEvent>{Enter(a, b), Exit(a, b)}));
    // Touching starts at |x| = 1.5; a dynamic body is seen where its step began.
    EXPECT_GT(at[0], -1.6f);
    // Half the box (1) plus the radius (0.5) gives the 1.5. The limits leave room for steps on
    // either side: entries seen at -1.5, -1.4 or -1.3 pass, as do exits seen at 1.5, 1.6 or 1.7.
    EXPECT_LT(at[0], -1.29f);
    EXPECT_GT(at[1], 1.49f);
    EXPECT_LT(at[1], 1.8f);
}

INSTANTIATE_TEST_SUITE_P(Sides, TriggerPass,
                         ::testing::Values(PassCase{"TriggerZoneKinematicSolid", true, false, false},
                                           PassCase{"SolidZoneKinematicTrigger", false, true, false},
                                           PassCase{"TriggerZoneKinematicTrigger", true, true, false},
                                           PassCase{"TriggerZoneDynamicSolid", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways to end an overlap without moving anything. The two Disable values can be undone, so their
// cases run to the end of the test; the two Destroy values cannot, and return early.
enum class Removal { DisableMover, DisableZone, DestroyMover, DestroyMoverBody };

class TriggerRemoval : public ::testing::TestWithParam<Removal> {};

// Leaving by being switched off is silent; coming back inside enters again.
TEST_P(TriggerRemoval, ForgetsPairsWithoutExit) {
    const Removal r = GetParam();
    World w;
    const ColliderId zone = StaticBox(w, Vec3(0.f), Vec3(2.f), true);
    const Mover m = KinematicSphere(w, Vec3(0.f), 0.5f);
    // Five steps with one Enter show that the pair is established and not reported again, so the
    // silence checked next is about the removal.
    ASSERT_EQ(StepMany(w, 5), (std::vector<TriggerEvent>{Enter(zone, m.collider)}));

    switch (r) {
        case Removal::DisableMover: w.SetEnabled(m.collider, false); break;
        case Removal::DisableZone: w.SetEnabled(zone, false); break;
        case Removal::DestroyMover: w.DestroyCollider(m.collider); break;
        case Removal::DestroyMoverBody: w.DestroyBody(m.body); break;
    }
    EXPECT_TRUE(StepMany(w, 5).empty());

    switch (r) {
        case Removal::DisableMover: w.SetEnabled(m.collider, true); break;
        case Removal::DisableZone: w.SetEnabled(zone, true); break;
        case Removal::DestroyMover:
            EXPECT_FALSE(w.IsValid(m.collider));
            w.SetEnabled(m.collider, true);  // stale: ignored
            EXPECT_TRUE(StepMany(w, 3).empty());
            return;
        case Removal::DestroyMoverBody:
            // The collider stays behind as a static one: static pairs never count.
            EXPECT_TRUE(w.IsValid(m.collider));
            EXPECT_FALSE(w.Body(m.collider).Valid());
            EXPECT_TRUE(StepMany(w, 3).empty());
            return;
    }
    // Only the disabled cases get here. A pair that had merely been hidden would give no second
    // Enter; the move to x = 5 then shows that the renewed pair ends with a normal Exit.
    EXPECT_EQ(StepMany(w, 3), (std::vector<TriggerEvent>{Enter(zone, m.collider)}));
    MoveTo(w, m, Vec3(5.f, 0.f, 0.f));
    EXPECT_EQ(StepMany(w, 3), (std::vector<TriggerEvent>{Exit(zone, m.collider)}));
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerRemoval,
                         ::testing::Values(Removal::DisableMover, Removal::DisableZone, Removal::DestroyMover,
                                           Removal::DestroyMoverBody));

// No step ever sees the collider switched off, so comparing overlaps from one step to the next
// would find no change. The switch itself has to drop the pair, again without an Exit.
TEST(Triggers, DisableAndEnableBetweenStepsEntersAgain) {
    World w;
    const ColliderId zone = StaticBox(w, Vec3(0.f), Vec3(2.f), true);
    const Mover m = KinematicSphere(w, Vec3(0.f), 0.5f);
    ASSERT_EQ(w.Step(0.02f).size(), 1u);
    w.SetEnabled(m.collider, false);
    w.SetEnabled(m.collider, true);
    EXPECT_EQ(w.Step(0.02f), (std::vector<TriggerEvent>{Enter(zone, m.collider)}));
}

TEST(Triggers, PairsWithoutABodyOrWithinOneBodyProduceNothing) {
    World w;
    StaticBox(w, Vec3(0.f), Vec3(2.f), true);
    // Overlaps the trigger box before it and the trigger sphere after it, yet none of the three
    // has a body.
    StaticBox(w, Vec3(0.5f, 0.f, 0.f), Vec3(2.f), false);
    StaticSphere(w, Vec3(0.f), 1.f, true);
    // A body's own trigger and solid part overlap each other.
    const Mover m = KinematicSphere(w, Vec3(10.f, 0.f, 0.f), 0.5f);
    // The rider reaches from x = 9 to 11 and the static shapes end at 1.5, so the sphere on its
    // own body is all it can overlap.
    ColliderDesc rider;
    rider.shape = Shape::Sphere(Vec3(0.f), 1.f);
    rider.pose.position = Vec3(10.f, 0.f, 0.f);
    rider.trigger = true;
    rider.body = m.body;
    w.CreateCollider(rider);
    EXPECT_TRUE(StepMany(w, 5).empty());
}

TEST(Triggers, OnlyRealShapeOverlapCounts) {
    World w;
    const ColliderId zone = StaticSphere(w, Vec3(0.f), 1.f, true);
    // Boxes overlap, spheres are 1.70 apart for radii summing to 1.5.
    const Mover m = KinematicSphere(w, Vec3(1.2f, 1.2f, 0.f), 0.5f);
    // On x and y the mover's bounds begin at 1.2 - 0.5 = 0.7, inside the zone's 1, so a test of
    // bounds alone would report an Enter here.
    EXPECT_TRUE(StepMany(w, 3).empty());
    MoveTo(w, m, Vec3(1.2f, 0.f, 0.f));
    EXPECT_EQ(StepMany(w, 3), (std::vector<TriggerEvent>{Enter(zone, m.collider)}));
}

TEST(Triggers, LayerMatrixGatesPairsAndLayerChangesExit) {
    World w;
    w.SetLayerCollision(8, 9, false);
    const ColliderId zone = StaticBox(w, Vec3(0.f), Vec3(2.f), true, 8);
    const Mover m = KinematicSphere(w, Vec3(0.f), 0.5f, false, 9);
    EXPECT_TRUE(StepMany(w, 3).empty());

    // Nothing moves here: allowing the two layers to meet must be enough to start a pair that
    // already overlaps.
    w.SetLayerCollision(8, 9, true);
    EXPECT_EQ(StepMany(w, 3), (std::vector<TriggerEvent>{Enter(zone, m.collider)}));

    // A walker moved onto a layer the zone ignores leaves it like any other exit.
    w.SetLayerCollision(8, 10, false);
    // The pair 8 and 10 is switched off first; otherwise the overlap would carry on under the new
    // layer and no Exit would come. Unlike disabling a collider, this change is reported.
    w.SetLayer(m.collider, 10);
    EXPECT_EQ(StepMany(w, 3), (std::vector<TriggerEvent>{Exit(zone, m.collider)}));
}

TEST(Triggers, ExitsComeFirstThenEntersInCreationOrder) {
    World w;
    const ColliderId scratch = StaticBox(w, Vec3(50.f), Vec3(1.f));
    const ColliderId first = StaticBox(w, Vec3(0.f), Vec3(2.f), true);
    w.DestroyCollider(scratch);
    // Reuses the freed slot: a lower index, yet created later.
    const ColliderId second = StaticBox(w, Vec3(10.f, 0.f, 0.f), Vec3(2.f), true);
    ASSERT_LT(second.index, first.index);
    const Mover m1 = KinematicSphere(w, Vec3(0.f), 0.5f);
    // Stands clear of both zones, the farther of which ends at x = 11, so the first step reports
    // m1 alone.
    const Mover m2 = KinematicSphere(w, Vec3(20.f, 0.f, 0.f), 0.5f);
    ASSERT_EQ(w.Step(0.02f), (std::vector<TriggerEvent>{Enter(first, m1.collider)}));

    MoveTo(w, m1, Vec3(10.f, 0.f, 0.f));
    MoveTo(w, m2, Vec3(0.f));
    // Sorting by slot index would put the second zone's Enter ahead of the first's, and sorting by
    // mover would put m1's Enter ahead of m2's. The expected list follows the age of the trigger.
    EXPECT_EQ(w.Step(0.02f), (std::vector<TriggerEvent>{Exit(first, m1.collider), Enter(first, m2.collider),
                                                        Enter(second, m1.collider)}));
    EXPECT_TRUE(w.Step(0.02f).empty());
    // The event list holds the latest step only, so a quiet step leaves it empty.
    EXPECT_EQ(w.Events().size(), 0u);
}

}  // namespace
}  // namespace gulch::physics::test
