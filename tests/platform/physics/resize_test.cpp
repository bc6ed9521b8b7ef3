// Colliders whose size changes every step, as goods items do while they fly
// between holders: queries and trigger pairs must follow the new size at once.
#include "physics_fixture.h"

namespace gulch::physics::test {
namespace {

struct ResizeCase {
    const char* name;
    Shape shape;
    float extentX;  // distance from the centre to the surface along +x at scale 1
};
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizedCollider : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizedCollider, QueriesAndTriggersFollowEveryNewSize) {
    const ResizeCase& p = GetParam();
    World w;
    ColliderDesc d;
    d.shape = p.shape;
    d.trigger = true;
    const ColliderId zone = w.CreateCollider(d);
    // A small body 2.25 m out along +x: inside the zone once it reaches past
    // that. On its own layer, which the queries below leave out.
    const Mover probe = KinematicSphere(w, Vec3(2.5f, 0.f, 0.f), 0.25f, false, 1);
    const std::uint32_t zoneOnly = 1u << 0;

    const float scales[] = {1.f, 2.5f, 0.5f, 3.f, 1.f};
    bool inside = false;
    for (float scale : scales) {
        w.SetPose(zone, {Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), Vec3(scale)});
        const std::vector<TriggerEvent> events = StepMany(w, 1);
        const float extent = p.extentX * scale;
        SCOPED_TRACE(::testing::Message() << "scale " << scale);

        const auto hit = w.Raycast(Vec3(10.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f), 20.f, zoneOnly, true);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, zone);
        // Bullet's convex casts stop a few millimetres short of the surface.
        EXPECT_NEAR(hit->distance, 10.f - extent, 1e-2f);
        // ...and exactly where they stop on a collider made at this size.
        World fresh;
        ColliderDesc same = d;
        same.pose.scale = Vec3(scale);
        fresh.CreateCollider(same);
        fresh.Step(0.02f);
        const auto freshHit = fresh.Raycast(Vec3(10.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f), 20.f);
        ASSERT_TRUE(freshHit.has_value());
        EXPECT_NEAR(hit->distance, freshHit->distance, 1e-5f);
        EXPECT_EQ(w.OverlapSphere(Vec3(extent - 0.05f, 0.f, 0.f), 0.01f, zoneOnly), std::vector<ColliderId>{zone});
        EXPECT_TRUE(w.OverlapSphere(Vec3(extent + 0.05f, 0.f, 0.f), 0.01f, zoneOnly).empty());
        EXPECT_NEAR(w.GetBounds(zone).extents.x, extent, 1e-4f);

        const bool nowInside = extent > 2.25f;
        std::vector<TriggerEvent> expected;
        if (nowInside && !inside) expected.push_back(Enter(zone, probe.collider));
        if (!nowInside && inside) expected.push_back(Exit(zone, probe.collider));
        EXPECT_EQ(events, expected);
        inside = nowInside;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ResizedCollider,
    ::testing::Values(ResizeCase{"box", Shape::Box(Vec3(0.f), Vec3(2.f, 1.f, 0.5f)), 1.f},
                      ResizeCase{"sphere", Shape::Sphere(Vec3(0.f), 1.f), 1.f},
                      ResizeCase{"capsule", Shape::Capsule(Vec3(0.f), 1.f, 4.f), 1.f}),
    [](const auto& info) { return std::string(info.param.name); });

// A capsule squashed until it is no longer than it is wide becomes a sphere,
// and back: the shape changes kind, and the collider still answers for its size.
TEST(ResizedCollider, ChangesKindWhenACapsuleTurnsIntoASphere) {
    World w;
    ColliderDesc d;
    d.shape = Shape::Capsule(Vec3(0.f), 0.5f, 3.f);
    const ColliderId c = w.CreateCollider(d);
    const float heights[] = {0.5f, 1.f, 3.f};  // y scale: 1.5 m (a sphere), 3 m, 9 m long
    for (float sy : heights) {
        w.SetPose(c, {Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), Vec3(1.f, sy, 1.f)});
        w.Step(0.02f);
        const float top = std::max(0.5f, 1.5f * sy);
        const auto down = w.Raycast(Vec3(0.f, 20.f, 0.f), Vec3(0.f, -1.f, 0.f), 40.f);
        ASSERT_TRUE(down.has_value()) << "y scale " << sy;
        EXPECT_NEAR(down->distance, 20.f - top, 1e-3f) << "y scale " << sy;
    }
}

}  // namespace
}  // namespace gulch::physics::test
