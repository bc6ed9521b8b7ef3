/*
 * Walks an agent across a floor with a crate in the way and checks the route, the stop and the
 * final pose. The fixture builds colliders first; the test adds agents, then a surface, and the
 * first engine step makes the mesh they stand on. A second, disabled agent shares the run as a
 * control.
 */
#include "platform/nav/nav_system.h"
#include "platform/physics/physics_system.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gulch::test {
namespace {

class NavComponents : public ::testing::Test {
protected:
    void SetUp() override {
        physics::Install(engine);
        nav::Install(engine);
        auto* ground = engine.CreateObject("ground");
        ground->SetLayer(LayerMask::NameToLayer("Ground"));
        ground->GetTransform().SetPosition(Vec3(0.f, -0.5f, 0.f));
        // One unit thick and centred at y = -0.5, so the walkable top lies at y = 0, the height
        // the agents start from.
        ground->AddComponent<BoxCollider>()->size = Vec3(20.f, 1.f, 20.f);
        auto* crate = engine.CreateObject("crate");
        crate->GetTransform().SetPosition(Vec3(0.f, 1.f, 0.f));
        crate->AddComponent<BoxCollider>()->size = Vec3(4.f, 2.f, 8.f);
    }
    NavMeshAgent* Agent(const Vec3& at) {
        auto* o = engine.CreateObject("cowboy");
        o->GetTransform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    Engine engine;
};

TEST_F(NavComponents, AgentWalksAroundABoxAndStopsDeadWithinStoppingDistance) {
    // Created before any mesh exists: it waits and is placed by the build.
    NavMeshAgent* agent = Agent(Vec3(-6.f, 0.f, 0.f));
    agent->stoppingDistance = 0.5f;
    NavMeshAgent* idle = Agent(Vec3(-6.f, 0.f, 6.f));
    engine.CreateObject("surface")->AddComponent<NavMeshSurface>();
    engine.Step(1.f / 60.f);
    ASSERT_TRUE(agent->isOnNavMesh());

    ASSERT_TRUE(agent->SetDestination(Vec3(6.f, 0.f, 0.f)));
    ASSERT_TRUE(idle->SetDestination(Vec3(6.f, 0.f, 6.f)));
    idle->SetEnabled(false);
    Vec3 idleAt = idle->GetTransform().Position();
    float widest = 0.f;
    int frames = 0;
    // The cap is 1200 frames, 20 simulated seconds, so an agent that gets stuck fails the test
    // instead of hanging it.
    for (; frames < 60 * 20; ++frames) {
        engine.Step(1.f / 60.f);
        widest = std::max(widest, std::abs(agent->GetTransform().Position().z));
        Vec3 v = agent->velocity();
        // Being within range is not enough: the velocity must also be exactly zero, so an agent
        // that coasts on never ends the loop.
        if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance && v == Vec3(0.f)) break;
    }
    ASSERT_LT(frames, 60 * 20) << "never arrived";
    EXPECT_TRUE(agent->hasPath());
    // The crate spans z -4..4: the path had to go round it.
    EXPECT_GT(widest, 4.f);
    Vec3 p = agent->GetTransform().Position();
    // Distance is measured in the ground plane only, with 0.05 of slack on the stopping distance.
    EXPECT_LE(glm::length(Vec2(p.x - 6.f, p.z)), 0.5f + 0.05f);
    EXPECT_EQ(p, agent->nextPosition());
    Vec3 euler = agent->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.x, 0.f, 1e-3f);
    EXPECT_NEAR(euler.z, 0.f, 1e-3f);
    // It holds a destination but was disabled before the first walking frame, so it must not have
    // moved at all.
    EXPECT_EQ(idle->GetTransform().Position(), idleAt);
}

}  // namespace
}  // namespace gulch::test
