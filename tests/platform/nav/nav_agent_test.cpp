// Crowd agents: paths, arrival, stop flag, avoidance, rebuilds and handles.
#include "nav_fixture.h"

#include "platform/core/log.h"

#include <limits>
#include <string>
#include <vector>

namespace gulch::nav::test {
namespace {

// What RemainingDistance gives while a path is pending, when there is none, and for a stale
// handle.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Changes the stopping distance and leaves the other parameters at their defaults.
AgentParams Walker(float stoppingDistance = 0.5f) {
    AgentParams p;
    p.stoppingDistance = stoppingDistance;
    return p;
}

TEST_F(NavWorldTest, WalksAroundTheWallAndStopsDead) {
    const Vec3 goal{0, 0, 8};
    AgentId a = world.AddAgent({0, 0, -8}, Walker(0.5f));
    // SetDestination only accepts the target. The path is planned in later updates, so until then
    // it is pending and the remaining distance is infinite.
    ASSERT_TRUE(world.SetDestination(a, goal));
    EXPECT_TRUE(world.PathPending(a));
    EXPECT_EQ(world.RemainingDistance(a), kInf);

    ASSERT_TRUE(RunUntil(world, [&] { return !world.PathPending(a); }, 1.f));
    EXPECT_TRUE(world.HasPath(a));
    EXPECT_FALSE(world.PathPartial(a));
    float last = world.RemainingDistance(a);
    // The straight line is 16 m long. The detour round the wall must make the path longer, though
    // not by 4 m.
    EXPECT_GT(last, 16.f);
    EXPECT_LT(last, 20.f);

    bool arrived = false;
    // Steps the world by hand, for up to 20 s of game time, so that the position can be checked
    // against the wall after each update.
    for (int frame = 0; frame < 60 * 20 && !arrived; ++frame) {
        world.Update(1.f / 60.f);
        const Vec3 p = world.Position(a);
        // Radius 0.4, less what contour simplification may shave off a corner.
        ASSERT_GT(DistanceToWall(p), 0.25f) << "walked into the wall at " << p.x << ", " << p.z;
        const float r = world.RemainingDistance(a);
        ASSERT_TRUE(std::isfinite(r));
        // Compares values half a second apart, so a small rise between single frames does not fail
        // the test.
        if (frame % 30 == 29) {  // decreasing over every half second
            EXPECT_LT(r, last);
            last = r;
        }
        arrived = Arrived(world, a);
    }
    ASSERT_TRUE(arrived);
    // Velocity must be exactly zero on the very frame arrival is reported, not some frames later.
    EXPECT_EQ(world.Velocity(a), Vec3(0));
    EXPECT_LE(world.RemainingDistance(a), 0.5f);
    EXPECT_LE(PlanarDistance(world.Position(a), goal), 0.5f);
    EXPECT_GT(PlanarDistance(world.Position(a), goal), 0.3f) << "braking should stop it near the stopping distance";
    // It stays put and keeps reporting arrival.
    const Vec3 rest = world.Position(a);
    RunUntil(world, [] { return false; }, 1.f);
    // Exact equality: an agent at rest must not drift at all.
    EXPECT_EQ(world.Position(a), rest);
    EXPECT_TRUE(Arrived(world, a));
}

// Stopping distance 0 must still end in finite time at remaining 0; without
// auto-braking the agent runs on to the end of the path instead of stopping short.
TEST_F(NavWorldTest, ArrivalWithAndWithoutBraking) {
    struct Case {
        std::string name;
        float stoppingDistance;
        bool autoBraking;
        float minGap, maxGap;  // final planar distance to the goal
    };
    const std::vector<Case> cases = {
        {"stop at 0", 0.f, true, 0.f, 0.02f},
        {"stop at 2 with braking", 2.f, true, 1.6f, 2.f},
        {"stop at 2 without braking", 2.f, false, 0.f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgentParams p = Walker(c.stoppingDistance);
        p.autoBraking = c.autoBraking;
        AgentId a = world.AddAgent({-10, 0, 10}, p);
        const Vec3 goal{10, 0, 10};
        world.SetDestination(a, goal);
        // Without braking, the agent comes within the stopping distance while still running on.
        // Waiting for zero velocity as well makes the gap below its final resting place.
        ASSERT_TRUE(RunUntil(world, [&] { return Arrived(world, a) && world.Velocity(a) == Vec3(0); }, 15.f));
        const float gap = PlanarDistance(world.Position(a), goal);
        EXPECT_GE(gap, c.minGap);
        EXPECT_LE(gap, c.maxGap);
        // The next case starts from the same spot, so this agent has to leave the crowd first.
        world.RemoveAgent(a);
    }
}

TEST_F(NavWorldTest, DestinationOffTheMeshIsSnappedAndReached) {
    AgentId a = world.AddAgent({-10, 0, -10}, Walker(0.2f));
    // The ground ends at x = 20, so this point lies 6 m beyond it.
    const Vec3 beyondEdge{26, 1, -10};
    ASSERT_TRUE(world.SetDestination(a, beyondEdge));
    // Destination returns the snapped point, not the one asked for, and arrival is measured
    // against it.
    const Vec3 snapped = world.Destination(a);
    EXPECT_LE(snapped.x, 20.f);
    EXPECT_NEAR(snapped.y, 0.f, 0.01f);
    ASSERT_TRUE(RunUntil(world, [&] { return Arrived(world, a); }));
    EXPECT_LE(PlanarDistance(world.Position(a), snapped), 0.25f);

    // Inside the wall: snapped out of it.
    ASSERT_TRUE(world.SetDestination(a, {0, 0, 0}));
    // The margin of 0.35 is a little under the agent radius of 0.4, which allows for the mesh edge
    // being approximate.
    EXPECT_FALSE(InsideWall(world.Destination(a), 0.35f));
    ASSERT_TRUE(RunUntil(world, [&] { return Arrived(world, a); }));
}

TEST_F(NavWorldTest, DestinationFarFromTheMeshClearsThePath) {
    AgentId a = world.AddAgent({-10, 0, -10});
    world.SetDestination(a, {10, 0, -10});
    // The agent is already walking when the bad request comes, so there is a path to lose.
    RunUntil(world, [] { return false; }, 0.5f);
    LogCapture logs;
    // A refused destination does not leave the old one in force. The path is dropped, and the
    // agent comes to rest instead of walking on to its earlier goal.
    EXPECT_FALSE(world.SetDestination(a, {300, 0, 0}));
    EXPECT_TRUE(logs.Contains("too far from the mesh"));
    EXPECT_FALSE(world.PathPending(a));
    EXPECT_FALSE(world.HasPath(a));
    EXPECT_EQ(world.RemainingDistance(a), kInf);
    RunUntil(world, [] { return false; }, 0.5f);
    EXPECT_EQ(world.Velocity(a), Vec3(0));
}

TEST_F(NavWorldTest, AgentsOffTheMeshAreSnappedOn) {
    struct Case {
        std::string name;
        Vec3 start;
    };
    // The first start is 4 m past the edge at x = 20 and 3 m up, the second inside the wall.
    for (const Case& c : {Case{"beyond the edge and above", {24, 3, 5}}, Case{"inside the wall", {1, 0, 0.3f}}}) {
        SCOPED_TRACE(c.name);
        AgentId a = world.AddAgent(c.start);
        EXPECT_TRUE(world.IsOnMesh(a));
        const Vec3 p = world.Position(a);
        EXPECT_LE(p.x, 20.f);
        EXPECT_NEAR(p.y, 0.f, 0.01f);
        EXPECT_FALSE(InsideWall(p, 0.35f));
        // Walking away shows that the snapped agent is a working member of the crowd and not
        // merely moved.
        world.SetDestination(a, {-10, 0, 10});
        EXPECT_TRUE(RunUntil(world, [&] { return Arrived(world, a); }));
        world.RemoveAgent(a);
    }
}

TEST(NavAgentPlacement, AgentsWaitForAMeshOrForAWarp) {
    NavWorld world;
    // With no mesh built yet, the agent keeps its raw position and its destination stays pending.
    // An update must not move it.
    AgentId early = world.AddAgent({5, 0, 5});
    world.SetDestination(early, {-5, 0, -5});
    EXPECT_FALSE(world.IsOnMesh(early));
    EXPECT_TRUE(world.PathPending(early));
    world.Update(0.1f);
    EXPECT_EQ(world.Position(early), Vec3(5, 0, 5));

    ASSERT_TRUE(world.Build(GroundWithWall()));
    // Build puts waiting agents on the new mesh, and the destination given earlier is planned
    // without being set again.
    EXPECT_TRUE(world.IsOnMesh(early));
    ASSERT_TRUE(RunUntil(world, [&] { return Arrived(world, early); }));

    // Capture starts before the agent is added, so the single line counted covers both adding it
    // and the half second of updates after that.
    LogCapture logs;
    AgentId lost = world.AddAgent({100, 0, 100});
    EXPECT_FALSE(world.IsOnMesh(lost));
    RunUntil(world, [] { return false; }, 0.5f);
    EXPECT_EQ(logs.Count("too far from the mesh"), 1) << "one line, not one per frame";
    // An agent too far away to be snapped stays valid but off the mesh, until a warp puts it near
    // enough.
    EXPECT_TRUE(world.Warp(lost, {15, 0, 15}));
    EXPECT_TRUE(world.IsOnMesh(lost));
}

TEST_F(NavWorldTest, EveryAvoidanceQualityWalks) {
    for (AvoidanceQuality q : {AvoidanceQuality::None, AvoidanceQuality::Low, AvoidanceQuality::Medium,
                               AvoidanceQuality::High}) {
        SCOPED_TRACE(static_cast<int>(q));
        AgentParams p = Walker();
        p.avoidance = q;
        AgentId a = world.AddAgent({-10, 0, -10}, p);
        // The quality must read back as set, so that no level is quietly swapped for another.
        EXPECT_EQ(world.Params(a).avoidance, q);
        world.SetDestination(a, {10, 0, -5});
        EXPECT_TRUE(RunUntil(world, [&] { return Arrived(world, a); }));
        world.RemoveAgent(a);
    }
}

TEST_F(NavWorldTest, CrossingAgentsKeepApartWithHighAvoidance) {
    AgentParams p = Walker();
    p.avoidance = AvoidanceQuality::High;
    AgentId a = world.AddAgent({-10, 0, 10}, p);
    // The 0.1 offset in z means the two do not meet exactly head-on.
    AgentId b = world.AddAgent({10, 0, 10.1f}, p);
    world.SetDestination(a, {10, 0, 10});
    world.SetDestination(b, {-10, 0, 10});
    float closest = 1e9f;
    ASSERT_TRUE(RunUntil(world, [&] {
        // The smallest gap is taken on each check, since the agents are far apart again by the
        // time both have arrived.
        closest = std::min(closest, PlanarDistance(world.Position(a), world.Position(b)));
        return Arrived(world, a) && Arrived(world, b);
    }));
    // Steering keeps a gap; bumping and being pushed apart would bring them to touching (2 radii).
    EXPECT_GT(closest, 1.25f * (p.radius * 2.f));
}

TEST_F(NavWorldTest, StoppedAgentHoldsStillAndKeepsItsPath) {
    AgentId a = world.AddAgent({-10, 0, -10}, Walker());
    world.SetDestination(a, {10, 0, -10});
    RunUntil(world, [] { return false; }, 1.f);
    world.SetStopped(a, true);
    // Read before any further update: stopping takes effect at once, without slowing down first.
    EXPECT_EQ(world.Velocity(a), Vec3(0));
    const Vec3 held = world.Position(a);
    const float remaining = world.RemainingDistance(a);
    RunUntil(world, [] { return false; }, 1.f);
    EXPECT_EQ(world.Position(a), held);
    EXPECT_EQ(world.Velocity(a), Vec3(0));
    EXPECT_TRUE(world.HasPath(a));
    // Standing still must neither use up the path nor replan it to another length. Being stopped
    // is not the same as having arrived.
    EXPECT_NEAR(world.RemainingDistance(a), remaining, 1e-3f);
    EXPECT_FALSE(Arrived(world, a));

    // The path was kept, so the agent walks on without a new SetDestination.
    world.SetStopped(a, false);
    EXPECT_TRUE(RunUntil(world, [&] { return Arrived(world, a); }));
}

TEST_F(NavWorldTest, RebuildKeepsAgentsAndTheirWalks) {
    AgentId walker = world.AddAgent({-15, 0, -8}, Walker());
    AgentId idle = world.AddAgent({10, 0, 5});
    world.SetDestination(walker, {-15, 0, 8});
    RunUntil(world, [] { return false; }, 0.5f);

    // Battle layout: a second wall blocks the walker's straight line and covers the idle agent.
    NavGeometry battle = GroundWithWall();
    // The second triple holds half sizes: this wall covers x from -20 to -10 and z from -0.5 to
    // 0.5, right across the line x = -15.
    battle.AddObstacle(NavBox{{-15, 1, 0}, {5, 1, 0.5f}});
    battle.AddObstacle(NavBox{{10, 1, 5}, {1, 1, 1}});
    ASSERT_TRUE(world.Build(battle));

    EXPECT_TRUE(world.IsValid(walker));
    EXPECT_TRUE(world.IsValid(idle));
    EXPECT_TRUE(world.IsOnMesh(idle));
    const Vec3 moved = world.Position(idle);
    // The box reaches 1 m from its centre, and 0.3 more is a little under the agent radius. Being
    // clear along one axis is enough to be outside.
    EXPECT_TRUE(std::abs(moved.x - 10.f) > 1.3f || std::abs(moved.z - 5.f) > 1.3f) << "left inside the new box";

    // The old path belonged to the old mesh, so the rebuild plans again to the same destination
    // with no call from the game.
    EXPECT_TRUE(world.PathPending(walker));
    ASSERT_TRUE(RunUntil(world, [&] {
        const Vec3 p = world.Position(walker);
        // Checked on each step of the run, because the end position alone would not show a walk
        // through the wall.
        EXPECT_FALSE(std::abs(p.x + 15.f) < 5.f && std::abs(p.z) < 0.5f) << "crossed the new wall";
        return Arrived(world, walker);
    }));
    EXPECT_LE(PlanarDistance(world.Position(walker), {-15, 0, 8}), 0.5f);
}

TEST_F(NavWorldTest, SecondDestinationReplacesTheFirst) {
    AgentId a = world.AddAgent({-10, 0, -10}, Walker());
    const Vec3 first{10, 0, -10}, second{-10, 0, 10};
    world.SetDestination(a, first);
    RunUntil(world, [] { return false; }, 1.f);
    world.SetDestination(a, second);
    EXPECT_TRUE(world.PathPending(a));
    // The stored destination is the nearest mesh point to the second target, so it is compared
    // with that point and not with the raw one.
    EXPECT_EQ(world.Destination(a), *world.NearestPoint(second));
    float nearestFirst = 1e9f;
    ASSERT_TRUE(RunUntil(world, [&] {
        nearestFirst = std::min(nearestFirst, PlanarDistance(world.Position(a), first));
        return Arrived(world, a);
    }));
    EXPECT_LE(PlanarDistance(world.Position(a), second), 0.5f);
    // The first goal starts 20 m away. One second of walking towards it must not bring the agent
    // within 5 m, and neither may anything after the change.
    EXPECT_GT(nearestFirst, 5.f) << "kept walking to the first destination";
}

TEST_F(NavWorldTest, RetargetEveryFrameStillMoves) {
    AgentId chaser = world.AddAgent({-10, 0, -10}, Walker(1.f));
    Vec3 target{10, 0, -12};
    ASSERT_TRUE(RunUntil(world, [&] {
        target.z += 0.4f / 60.f;  // a slowly walking quarry
        // Each call asks for a new path, so the agent has to keep moving while one is pending. If
        // a request halted it, it would get nowhere. The target moves at 0.4 m/s.
        world.SetDestination(chaser, target);
        return PlanarDistance(world.Position(chaser), target) < 1.5f;
    }, 15.f));
}

TEST(NavAgentPartial, UnreachableDestinationNeverCountsAsArrived) {
    NavGeometry g;
    g.AddGroundRect({-10, -5}, {0, 5});
    g.AddGroundRect({3, -5}, {10, 5});  // an island across a 3 m gap
    NavWorld world;
    ASSERT_TRUE(world.Build(g));
    AgentId a = world.AddAgent({-8, 0, 0}, Walker(1.f));
    world.SetDestination(a, {6, 0, 0});
    // Eight seconds give time to reach the edge of the first island and for several replans there.
    RunUntil(world, [] { return false; }, 8.f);
    // The crowd re-plans partial paths every second; that must not leave it pending.
    EXPECT_FALSE(world.PathPending(a));
    EXPECT_TRUE(world.PathPartial(a));
    EXPECT_TRUE(world.HasPath(a));
    EXPECT_GT(world.Position(a).x, -1.5f) << "walks to the end of the partial path";
    // The agent stands at the end of its partial path, yet the distance still counts the way to
    // the goal beyond the gap. That is why it stays above the stopping distance of 1 and Arrived
    // is false.
    EXPECT_GT(world.RemainingDistance(a), 3.f);
    EXPECT_FALSE(Arrived(world, a));
}

TEST_F(NavWorldTest, FacingTurnsTowardsTheVelocityAtAngularSpeed) {
    AgentParams p = Walker();
    p.angularSpeed = 90.f;
    AgentId a = world.AddAgent({-10, 0, 10}, p);
    world.SetFacing(a, 0.f);
    world.SetDestination(a, {10, 0, 10});  // due +x: heading 90
    RunUntil(world, [] { return false; }, 0.5f);
    // 90 degrees per second for 0.5 s allows a turn of 45. The lower bound shows that turning
    // starts with the walk.
    EXPECT_LE(world.Facing(a), 45.5f);
    EXPECT_GT(world.Facing(a), 30.f);
    RunUntil(world, [] { return false; }, 1.f);
    // After 1.5 s the limit would allow 135 degrees, so the facing must stop at the heading and
    // not turn past it.
    EXPECT_NEAR(world.Facing(a), 90.f, 2.f);
}

TEST_F(NavWorldTest, WarpTeleportsAndReplans) {
    AgentId a = world.AddAgent({-10, 0, -10}, Walker());
    world.SetDestination(a, {10, 0, -10});
    RunUntil(world, [] { return false; }, 0.5f);
    ASSERT_TRUE(world.Warp(a, {10, 0, 10}));
    EXPECT_LT(PlanarDistance(world.Position(a), {10, 0, 10}), 0.01f);
    EXPECT_EQ(world.Velocity(a), Vec3(0));
    // A warp keeps the destination and drops the velocity and the old path, so a new one is
    // planned from the landing point.
    EXPECT_TRUE(world.PathPending(a));
    ASSERT_TRUE(RunUntil(world, [&] { return Arrived(world, a); }));
    EXPECT_LE(PlanarDistance(world.Position(a), {10, 0, -10}), 0.5f);
}

TEST_F(NavWorldTest, DisabledAgentLeavesTheCrowdUntilEnabled) {
    AgentId a = world.AddAgent({-10, 0, -10}, Walker());
    world.SetDestination(a, {10, 0, -10});
    RunUntil(world, [] { return false; }, 0.5f);
    world.SetEnabled(a, false);
    const Vec3 held = world.Position(a);
    // A disabled agent counts as off the mesh but keeps its position and destination, which is why
    // it can finish the walk once enabled.
    EXPECT_FALSE(world.IsOnMesh(a));
    RunUntil(world, [] { return false; }, 0.5f);
    EXPECT_EQ(world.Position(a), held);
    EXPECT_EQ(world.Velocity(a), Vec3(0));
    world.SetEnabled(a, true);
    EXPECT_TRUE(RunUntil(world, [&] { return Arrived(world, a); }));
}

TEST_F(NavWorldTest, StaleHandlesAreInert) {
    AgentId a = world.AddAgent({1, 0, 5});
    world.RemoveAgent(a);
    AgentId b = world.AddAgent({2, 0, 5});
    // The slot number is the same, but the handles must differ, or the old one would steer the new
    // agent.
    EXPECT_EQ(b.index, a.index) << "slot reused";
    EXPECT_NE(a, b);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_FALSE(world.SetDestination(a, {5, 0, 5}));
    EXPECT_EQ(world.RemainingDistance(a), kInf);
    EXPECT_FALSE(world.IsValid(AgentId{}));
    // Removing through a stale handle must do nothing, least of all remove the agent that now has
    // the slot.
    world.RemoveAgent(a);
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_EQ(world.AgentCount(), 1);
}

TEST(NavWorldDeterminism, SameCallsGiveSamePositions) {
    // Builds a world from scratch on each call. The starts run from x = -6 to 4 and the goals from
    // 6 to -4, so the walks cross and the agents have to react to one another.
    auto run = [] {
        NavWorld world;
        world.Build(GroundWithWall());
        std::vector<AgentId> ids;
        for (int i = 0; i < 6; ++i) {
            ids.push_back(world.AddAgent({-6.f + 2.f * i, 0, -8}));
            world.SetDestination(ids.back(), {6.f - 2.f * i, 0, 8});
        }
        for (int f = 0; f < 300; ++f) world.Update(1.f / 60.f);
        std::vector<Vec3> out;
        for (AgentId id : ids) out.push_back(world.Position(id));
        return out;
    };
    // Positions after 300 updates, 5 s of game time, are compared exactly, with no tolerance.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace gulch::nav::test
