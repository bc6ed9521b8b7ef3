/*
 * Tests the world's spatial queries, collider bounds and handle lifetime. Two fixtures lay out
 * small scenes, one around the origin for sphere overlaps and one along the x axis for rays, and
 * tables of cases then vary the mask, the trigger flag and the distance. No test here steps the
 * world, so queries have to see colliders and poses as soon as they are set. Results are compared
 * as exact id lists, which makes their order part of what is checked.
 */
#include "physics_fixture.h"

#include <optional>

namespace gulch::physics::test {
namespace {

constexpr std::uint32_t Bit(int layer) { return 1u << layer; }

class OverlapScene : public ::testing::Test {
protected:
    void SetUp() override {
        box = StaticBox(w, Vec3(1.f, 0.f, 0.f), Vec3(1.f));
        ball8 = StaticSphere(w, Vec3(0.f, 1.f, 0.f), 0.5f, false, 8);
        trigger = StaticBox(w, Vec3(-1.f, 0.f, 0.f), Vec3(1.f), true);
        const ColliderId off = StaticBox(w, Vec3(0.f, 0.f, 1.f), Vec3(1.f));
        // This box is within the query's reach, so only its disabled state keeps it out of the
        // results.
        w.SetEnabled(off, false);
        // A placeholder that takes a slot before the body's parts are created. Destroying it later
        // frees a low index for the last collider.
        const ColliderId far = StaticBox(w, Vec3(10.f, 0.f, 0.f), Vec3(1.f));
        // Inside the query's box but 2.4 m from its centre.
        StaticBox(w, Vec3(1.8f, 1.8f, 0.f), Vec3(0.2f));

        BodyDesc bd;
        bd.kinematic = true;
        // One body carries two spheres on layers 8 and 9, so a mask has to be applied to each
        // collider and not to the body as a whole.
        const BodyId body = w.CreateBody(bd);
        ColliderDesc part;
        part.body = body;
        part.shape = Shape::Sphere(Vec3(0.f), 0.3f);
        part.pose.position = Vec3(0.f, -1.f, 0.f);
        part.layer = 8;
        part8 = w.CreateCollider(part);
        part.pose.position = Vec3(0.f, 0.f, -1.f);
        part.layer = 9;
        part9 = w.CreateCollider(part);

        w.DestroyCollider(far);
        // Created last but placed in the freed slot, so its index is lower than those of the
        // body's parts. Sorting results by index would put it too early.
        late = StaticSphere(w, Vec3(0.5f, 0.5f, 0.f), 0.2f);
    }
    World w;
    ColliderId box, ball8, trigger, part8, part9, late;
};

TEST_F(OverlapScene, ReturnsCreationOrderFilteredByMaskAndTriggers) {
    ASSERT_LT(late.index, part8.index);  // the reused slot must not move it forward
    struct Case {
        std::uint32_t mask;
        bool triggers;
        std::vector<ColliderId> expected;
    };
    // Mask and trigger flag both have to pass. With Bit(0) and triggers off, the trigger box is
    // dropped although its layer matches, and an empty mask matches nothing.
    const Case cases[] = {
        {kAllLayers, true, {box, ball8, trigger, part8, part9, late}},
        {kAllLayers, false, {box, ball8, part8, part9, late}},
        {Bit(8), true, {ball8, part8}},
        {Bit(9), true, {part9}},
        {Bit(0), false, {box, late}},
        {0u, true, {}},
    };
    std::vector<ColliderId> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask << " triggers " << c.triggers);
        EXPECT_EQ(w.OverlapSphere(Vec3(0.f), 2.f, c.mask, c.triggers, out), c.expected.size());
        // The same vector serves every case, so this also fails if a query appends to old results
        // instead of replacing them.
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_TRUE(w.OverlapSphere(Vec3(0.f, 30.f, 0.f), 2.f).empty());
}

// The box moves from x = 1 to y = 20 and is queried with no Step in between, so the query has to
// take in the pending pose itself.
TEST_F(OverlapScene, SeesPosesSetSinceTheLastStep) {
    Pose p;
    p.position = Vec3(0.f, 20.f, 0.f);
    w.SetPose(box, p);
    EXPECT_EQ(w.OverlapSphere(Vec3(0.f, 20.f, 0.f), 1.f), (std::vector<ColliderId>{box}));
}

class RayScene : public ::testing::Test {
protected:
    // Three boxes lie along the x axis. From x = -10 their near faces are at -5.5, -2.5 and 4.5,
    // giving hit distances of 4.5, 7.5 and 14.5 m.
    void SetUp() override {
        nearWall = StaticBox(w, Vec3(-5.f, 0.f, 0.f), Vec3(1.f, 4.f, 4.f), false, 9);
        trigger = StaticBox(w, Vec3(-2.f, 0.f, 0.f), Vec3(1.f), true);
        farWall = StaticBox(w, Vec3(5.f, 0.f, 0.f), Vec3(1.f, 4.f, 4.f));
    }
    World w;
    ColliderId nearWall, trigger, farWall;
};

TEST_F(RayScene, NearestHitHonoursMaskTriggersAndDistance) {
    struct Case {
        std::uint32_t mask;
        bool triggers;
        float maxDistance;
        std::optional<ColliderId> expected;
        float distance;
    };
    // Masking out layer 9 removes the near wall, and turning triggers off then leaves the far
    // wall. The limits 14.4 and 4.4 stop 0.1 m short of a face, so those rays must report nothing.
    const Case cases[] = {
        {kAllLayers, true, 100.f, nearWall, 4.5f},
        {~Bit(9), true, 100.f, trigger, 7.5f},
        {~Bit(9), false, 100.f, farWall, 14.5f},
        {~Bit(9), false, 14.4f, std::nullopt, 0.f},
        {kAllLayers, true, 4.4f, std::nullopt, 0.f},
        {0u, true, 100.f, std::nullopt, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask << " max " << c.maxDistance);
        // A direction that is not unit length still measures distance in metres.
        auto hit = w.Raycast(Vec3(-10.f, 0.f, 0.f), Vec3(3.f, 0.f, 0.f), c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), c.expected.has_value());
        if (!hit) continue;
        EXPECT_EQ(hit->collider, *c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.x, -10.f + c.distance, 1e-3f);
        // The normal points back towards the ray's origin, against its direction of travel.
        EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
    }
    // A zero direction cannot be normalised, and the result is no hit.
    EXPECT_FALSE(w.Raycast(Vec3(-10.f, 0.f, 0.f), Vec3(0.f), 100.f).has_value());
}

TEST_F(RayScene, RayStartingInsideAShapeIgnoresIt) {
    // The ray starts at the centre of the far wall and heads towards -x. Triggers are off, so it
    // also passes the trigger box and the first hit is the near wall.
    auto hit = w.Raycast(Vec3(5.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f), 100.f, kAllLayers, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, nearWall);
}

TEST_F(RayScene, RaycastAllListsEachColliderOnceNearestFirst) {
    BodyDesc bd;
    bd.kinematic = true;
    const BodyId body = w.CreateBody(bd);
    ColliderDesc part;
    part.body = body;
    part.shape = Shape::Sphere(Vec3(0.f), 0.4f);
    part.pose.position = Vec3(2.f, 0.f, 0.f);
    part.layer = 9;
    const ColliderId part9 = w.CreateCollider(part);
    part.pose.position = Vec3(3.f, 0.f, 0.f);
    part.layer = 0;
    const ColliderId part0 = w.CreateCollider(part);

    std::vector<RaycastHit> hits;
    // The spheres are entered at 11.6 and 12.6 m, between the trigger at 7.5 and the far wall at
    // 14.5, although they were created last. The exact count also keeps the loop below within the
    // five entries of the order array.
    ASSERT_EQ(w.RaycastAll(Vec3(-10.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 100.f, kAllLayers, true, hits), 5u);
    const ColliderId order[] = {nearWall, trigger, part9, part0, farWall};
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].collider, order[i]) << i;

    // Parts of one body are filtered one by one.
    auto hit = w.Raycast(Vec3(0.f), Vec3(1.f, 0.f, 0.f), 100.f, ~Bit(9));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, part0);
    // The sphere at x = 2 is on layer 9 and masked out, so the ray goes on to its sibling at x = 3
    // with radius 0.4, entered at 2.6 m.
    EXPECT_NEAR(hit->distance, 2.6f, 1e-3f);
}

TEST(Bounds, FollowPoseScaleAndCentre) {
    struct Case {
        const char* name;
        Shape shape;
        Pose pose;
        Vec3 center;
        Vec3 extents;
    };
    const Quat yaw90 = QuatFromEuler(Vec3(0.f, 90.f, 0.f));
    const Quat roll90 = QuatFromEuler(Vec3(0.f, 0.f, 90.f));
    // Extents are half sizes in world axes. A yaw of 90 degrees turns half sizes (1, 2, 3) into
    // (3, 2, 1), and a negative scale still gives positive extents. Doubling the y scale takes the
    // capsule's half height from 1 to 2, while a capsule whose height is below its diameter keeps
    // its radius of 0.5 in every direction.
    const Case cases[] = {
        {"rotated box", Shape::Box(Vec3(0.f), Vec3(2.f, 4.f, 6.f)), {Vec3(1, 2, 3), yaw90, Vec3(1.f)}, Vec3(1, 2, 3),
         Vec3(3, 2, 1)},
        {"scaled centre", Shape::Box(Vec3(0, 1, 0), Vec3(1.f)), {Vec3(0.f), Quat(1, 0, 0, 0), Vec3(2, 2, -2)},
         Vec3(0, 2, 0), Vec3(1.f)},
        {"sphere takes largest scale", Shape::Sphere(Vec3(0.f), 0.5f), {Vec3(0.f), Quat(1, 0, 0, 0), Vec3(1, 3, 2)},
         Vec3(0.f), Vec3(1.5f)},
        {"capsule stretched", Shape::Capsule(Vec3(0.f), 0.5f, 2.f), {Vec3(0.f), Quat(1, 0, 0, 0), Vec3(1, 2, 1)},
         Vec3(0.f), Vec3(0.5f, 2.f, 0.5f)},
        {"capsule lying", Shape::Capsule(Vec3(0.f), 0.5f, 2.f), {Vec3(0.f), roll90, Vec3(1.f)}, Vec3(0.f),
         Vec3(1.f, 0.5f, 0.5f)},
        {"short capsule is a sphere", Shape::Capsule(Vec3(0.f), 0.5f, 0.5f), {}, Vec3(0.f), Vec3(0.5f)},
    };
    World w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColliderDesc d;
        d.shape = c.shape;
        d.pose = c.pose;
        d.enabled = false;  // bounds do not depend on it
        const Bounds b = w.GetBounds(w.CreateCollider(d));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << i;
            EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << i;
        }
    }
}

TEST(Ids, StaleHandlesAreIgnored) {
    World w;
    const ColliderId old = StaticBox(w, Vec3(0.f), Vec3(1.f));
    w.SetUserData(old, 42);
    w.DestroyCollider(old);
    const ColliderId fresh = StaticBox(w, Vec3(0.f), Vec3(2.f));
    // The rest of the test means something only if the slot really was reused. Old and new handles
    // then share an index and differ in generation alone.
    ASSERT_EQ(fresh.index, old.index);
    EXPECT_FALSE(w.IsValid(old));
    EXPECT_TRUE(w.IsValid(fresh));
    EXPECT_FALSE(w.IsValid(ColliderId{}));
    w.SetEnabled(old, false);
    w.SetLayer(old, 5);
    w.DestroyCollider(old);
    // The three calls through the old handle must not reach the new collider in the same slot. Its
    // user data is 0, so the 42 stored for the previous occupant did not carry over.
    EXPECT_TRUE(w.IsEnabled(fresh));
    EXPECT_EQ(w.Layer(fresh), 0);
    EXPECT_EQ(w.UserData(fresh), 0u);
    EXPECT_EQ(w.ColliderCount(), 1u);
    EXPECT_EQ(w.GetBounds(old).extents, Vec3(0.f));
    EXPECT_EQ(w.OverlapSphere(Vec3(0.f), 0.1f), (std::vector<ColliderId>{fresh}));

    const BodyId body = w.CreateBody({});
    w.DestroyBody(body);
    EXPECT_FALSE(w.IsValid(body));
    w.SetVelocity(body, Vec3(1.f));
    EXPECT_EQ(w.Velocity(body), Vec3(0.f));
    // Attaching to a destroyed body leaves the collider without one.
    w.SetBody(fresh, body);
    EXPECT_FALSE(w.Body(fresh).Valid());
}

}  // namespace
}  // namespace gulch::physics::test
