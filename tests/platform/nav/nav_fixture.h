#pragma once
// Shared scene for navigation tests: a 40 x 40 m ground centred on the origin
// with a wall across the middle (x in [-4, 4], z in [-1, 1], 2 m tall).
#include "platform/nav/nav_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace gulch::nav::test {

inline NavGeometry GroundWithWall() {
    NavGeometry g;
    g.AddGroundRect({-20.f, -20.f}, {20.f, 20.f});
    g.AddObstacle(NavBox{{0.f, 1.f, 0.f}, {4.f, 1.f, 1.f}});
    return g;
}

// Inside the wall's footprint grown by the default agent radius (0.4 m).
inline bool InsideWall(const Vec3& p, float margin = 0.f) {
    return std::abs(p.x) < 4.f + margin && std::abs(p.z) < 1.f + margin;
}

// Planar distance from p to the wall's footprint (0 inside).
inline float DistanceToWall(const Vec3& p) {
    return glm::length(glm::max(Vec2(std::abs(p.x) - 4.f, std::abs(p.z) - 1.f), Vec2(0.f)));
}

inline float PlanarDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Steps the world at 60 Hz until `done` holds or `seconds` pass; true if it held.
inline bool RunUntil(NavWorld& world, const std::function<bool()>& done, float seconds = 30.f) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.f); ++frame) {
        if (done()) return true;
        world.Update(1.f / 60.f);
    }
    return done();
}

// The arrival test the navigation-agent behaviour polls once per frame.
inline bool Arrived(const NavWorld& world, AgentId id) {
    if (world.PathPending(id)) return false;
    if (!(world.RemainingDistance(id) <= world.Params(id).stoppingDistance)) return false;
    const Vec3 v = world.Velocity(id);
    return !world.HasPath(id) || glm::dot(v, v) == 0.f;
}

class NavWorldTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Build(GroundWithWall())); }
    NavWorld world;
};

}  // namespace gulch::nav::test
