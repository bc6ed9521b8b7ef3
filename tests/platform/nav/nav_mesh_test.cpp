// Mesh building and mesh queries.
#include "nav_fixture.h"

#include "platform/core/log.h"

#include <functional>
#include <string>
#include <vector>

namespace gulch::nav::test {
namespace {

// The start and goal sit on either side of the wall at x = 0, so the direct line is blocked and
// the route has to turn at one wall end. The upper bound of 20 m rejects a route that wanders.
TEST_F(NavWorldTest, PathGoesAroundTheWall) {
    std::vector<Vec3> corners;
    PathInfo path = world.FindPath({0, 0, -8}, {0, 0, 8}, &corners);
    ASSERT_TRUE(path.found);
    EXPECT_FALSE(path.partial);
    // Straight through would be 16 m; around a wall end at x = +-4.4 it is > 2 * sqrt(4.4^2 + 7^2).
    EXPECT_GT(path.length, 16.4f);
    EXPECT_LT(path.length, 20.f);
    // Start, goal and at least one turn make three corners. This is an ASSERT because front() and
    // back() below need a non-empty list.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().z, -8.f, 0.05f);
    EXPECT_NEAR(corners.back().z, 8.f, 0.05f);
    // The wall is grown by 0.35 m here, not the full 0.4 m agent radius, which leaves 5 cm of
    // slack for voxel rounding. A corner at x = 4.4 passes because it is not below 4.35.
    for (const Vec3& c : corners) EXPECT_FALSE(InsideWall(c, 0.35f)) << c.x << ", " << c.z;
}

// Four kinds of query point are covered: inside the carved wall, 5 m past the ground's edge, over
// open ground, and 180 m past the edge. The first two snap to the mesh, the third keeps its x and
// z, and the last is too far away to give a point.
TEST_F(NavWorldTest, NearestPointLeavesCarvedAndOuterSpace) {
    std::optional<Vec3> inWall = world.NearestPoint({0.5f, 0, 0.2f});
    ASSERT_TRUE(inWall);
    EXPECT_FALSE(InsideWall(*inWall, 0.35f));
    std::optional<Vec3> outside = world.NearestPoint({25, 2, 3});
    ASSERT_TRUE(outside);
    EXPECT_LE(outside->x, 20.f);
    EXPECT_NEAR(outside->y, 0.f, 0.01f);
    std::optional<Vec3> open = world.NearestPoint({10, 0.3f, 10});
    ASSERT_TRUE(open);
    EXPECT_LT(PlanarDistance(*open, {10, 0, 10}), 0.01f);
    EXPECT_FALSE(world.NearestPoint({200, 0, 0}));
}

// Each obstacle shape must carve its own footprint, rotation included, and no more.
TEST(NavMeshShapes, ObstaclesCarveTheirFootprint) {
    struct Case {
        std::string name;
        std::function<void(NavGeometry&)> add;
        Vec3 inside, outside;
    };
    const Quat quarterTurn = QuatFromEuler({0, 90, 0});
    const Quat eighthTurn = QuatFromEuler({0, 45, 0});
    // Each outside point is chosen to fail if the shape is carved wrongly. The quarter-turned box
    // covers x within 0.5 and z within 3, so ignoring the rotation would swap its two answers. The
    // box at 45 degrees reaches 2.83 m along the axes, so carving its bounding square would
    // swallow (2.2, 2.2), which lies 3.11 m out along a face normal of the real box, whose face is
    // at 2 m.
    const std::vector<Case> cases = {
        {"box turned 90 deg lies along z", [&](NavGeometry& g) { g.AddObstacle(NavBox{{0, 1, 0}, {3, 1, 0.5f}, quarterTurn}); },
         {0, 0, 2.5f}, {2.5f, 0, 0}},
        {"box turned 45 deg", [&](NavGeometry& g) { g.AddObstacle(NavBox{{0, 1, 0}, {2, 1, 2}, eighthTurn}); },
         {0, 0, 2.6f}, {2.2f, 0, 2.2f}},
        {"cylinder", [](NavGeometry& g) { g.AddObstacle(NavCylinder{{5, 0, 5}, 1.5f, 2}); },
         {5.9f, 0, 5.9f}, {7.f, 0, 7.f}},
        {"box floating above head height", [](NavGeometry& g) { g.AddObstacle(NavBox{{0, 4, 0}, {2, 0.5f, 2}}); },
         {99, 0, 99}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        g.AddGroundRect({-10, -10}, {10, 10});
        c.add(g);
        NavWorld world;
        ASSERT_TRUE(world.Build(g));
        std::optional<Vec3> out = world.NearestPoint(c.outside);
        ASSERT_TRUE(out);
        EXPECT_LT(PlanarDistance(*out, c.outside), 0.05f) << "outside point was carved";
        // An x of 99 marks a case with no inside point. The floating box must carve nothing, so
        // only the outside check directly beneath it applies.
        if (c.inside.x > 50) continue;
        std::optional<Vec3> in = world.NearestPoint(c.inside);
        ASSERT_TRUE(in);
        // The distance to the nearest walkable point shows how deep the carving goes. In the 45
        // degree case the point is only 0.16 m behind the box face, so passing 0.2 m also needs
        // the footprint to be grown by the agent radius.
        EXPECT_GT(PlanarDistance(*in, c.inside), 0.2f) << "inside point is walkable";
    }
}

// Ground given by either winding, as triangles or as a box top, is walkable.
TEST(NavMeshGround, WindingAndGroundBoxes) {
    struct Case {
        std::string name;
        std::function<void(NavGeometry&)> add;
    };
    // All three inputs describe the same 10 x 10 m square at y = 0, so one set of expectations
    // serves them all. The box is centred at y = -0.5 with half height 0.5, which puts its top at
    // 0.
    const std::vector<Case> cases = {
        {"counter-clockwise from above", [](NavGeometry& g) { g.AddTriangles({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}); }},
        {"clockwise from above", [](NavGeometry& g) { g.AddTriangles({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 2, 1, 0, 3, 2}); }},
        {"box top", [](NavGeometry& g) { g.AddGroundBox(NavBox{{0, -0.5f, 0}, {5, 0.5f, 5}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        c.add(g);
        NavWorld world;
        ASSERT_TRUE(world.Build(g));
        EXPECT_GT(world.Stats().polygons, 0);
        PathInfo path = world.FindPath({-4, 0, -4}, {4, 0, 4});
        ASSERT_TRUE(path.found);
        // The straight diagonal runs 8 m in x and 8 m in z, so its length is sqrt(64 + 64), about
        // 11.31 m.
        EXPECT_NEAR(path.length, std::sqrt(128.f), 0.1f);
    }
}

// Agents stand on the ground, not a voxel above it, whatever its height.
TEST(NavMeshGround, SurfaceMatchesFlatGroundHeight) {
    for (float cellHeight : {0.05f, 0.1f, 0.2f}) {
        // 5.37 is not a multiple of any of the cell heights, so it exposes a surface left at a
        // voxel boundary. -2 covers ground below the origin.
        for (float y : {0.f, 1.f, 5.37f, -2.f}) {
            SCOPED_TRACE(testing::Message() << "ground " << y << ", cell height " << cellHeight);
            NavGeometry g;
            g.AddGroundRect({-10, -10}, {10, 10}, y);
            BuildSettings s;
            s.cellHeight = cellHeight;
            NavWorld world;
            ASSERT_TRUE(world.Build(g, s));
            EXPECT_NEAR(world.NearestPoint({3, y + 0.5f, 3})->y, y, 0.01f);
            EXPECT_NEAR(world.Position(world.AddAgent({-3, y, 2})).y, y, 0.01f);
        }
    }
}

TEST(NavMeshGround, IndicesOutOfRangeAreSkipped) {
    LogCapture logs;
    NavGeometry g;
    // Only three vertices exist, so index 7 makes the second triangle invalid. That whole triangle
    // is dropped and the first one's three indices remain.
    g.AddTriangles({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}}, {0, 1, 2, 0, 2, 7});
    EXPECT_EQ(g.Indices().size(), 3u);
    EXPECT_TRUE(logs.Contains("out of range"));
}

TEST_F(NavWorldTest, FailedBuildKeepsTheMeshAndAgents) {
    AgentId a = world.AddAgent({5, 0, 5});
    // Taken before the failing builds, so that the old mesh can be recognised afterwards.
    const int polygons = world.Stats().polygons;
    LogCapture logs;
    struct Case {
        std::string name;
        NavGeometry geometry;
    };
    NavGeometry empty;
    NavGeometry covered;  // the only ground lies under an obstacle
    covered.AddGroundRect({-1, -1}, {1, 1});
    covered.AddObstacle(NavBox{{0, 1, 0}, {2, 1, 2}});
    for (const Case& c : {Case{"empty", empty}, Case{"covered", covered}}) {
        SCOPED_TRACE(c.name);
        // Clearing per case lets the count below demand exactly one failure message from each
        // build.
        logs.Clear();
        EXPECT_FALSE(world.Build(c.geometry));
        EXPECT_EQ(logs.Count("nav: mesh build failed"), 1);
        EXPECT_EQ(world.Stats().polygons, polygons);
        EXPECT_TRUE(world.IsOnMesh(a));
    }
}

// Bad settings do not fail the build: it still succeeds, and each replaced field is named in the
// log.
TEST(NavMeshSettings, OutOfRangeValuesFallBackToDefaults) {
    LogCapture logs;
    BuildSettings bad;
    bad.cellSize = 0.f;
    bad.agentSlope = 120.f;
    NavGeometry g;
    g.AddGroundRect({-5, -5}, {5, 5});
    NavWorld world;
    EXPECT_TRUE(world.Build(g, bad));
    EXPECT_TRUE(logs.Contains("cellSize"));
    EXPECT_TRUE(logs.Contains("agentSlope"));
}

TEST_F(NavWorldTest, DebugTrianglesLieOnTheGround) {
    std::vector<Vec3> tris;
    world.DebugTriangles(tris);
    // Without this check an empty list would pass the loop below without testing anything.
    ASSERT_FALSE(tris.empty());
    EXPECT_EQ(tris.size() % 3, 0u);
    for (const Vec3& p : tris) {
        EXPECT_NEAR(p.y, 0.f, 0.01f);
        EXPECT_FALSE(InsideWall(p, 0.35f));
    }
}

}  // namespace
}  // namespace gulch::nav::test
