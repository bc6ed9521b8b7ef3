/*
 * Builds a small scene with a ground, a wall and one walker, then checks when a walk counts as
 * arrived and how often its callback runs. The navigation mesh comes from the colliders, so box
 * sizes decide where the walker can go. Tests call SetDestination, step frames at 60 per second
 * and read the walker's flag, its position or the log. The walker's speed is 4, which gives the
 * frame counts their meaning: 300 frames are 5 s, or at most 20 units.
 */
#include "app/game.h"
#include "frame/constants.h"
#include "platform/core/log.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/engine.h"
#include "player/nav_agent.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

// Flat ground with a wall at x 4..6: destinations inside the wall are reached
// only up to the wall, leaving a known gap.
class Nav : public ::testing::Test {
protected:
    Nav() {
        app::GameConfig c;
        game = std::make_unique<app::Game>(c);
        engine().RegisterScene("navtest", [this](Engine& e, std::string&) {
            SceneObject* ground = e.CreateObject("Ground");
            ground->SetLayer(LayerOf("Ground"));
            ground->GetTransform().SetPosition({0, -0.5f, 0});
            ground->AddComponent<BoxCollider>()->size = {30, 1, 30};
            SceneObject* wall = e.CreateObject("Wall");
            wall->SetLayer(LayerOf("Obstacle"));
            wall->GetTransform().SetPosition({5, 1.5f, 0});
            // As long in z as the ground, so there is no way round it: a destination at x = 12
            // cannot be reached from the origin.
            wall->AddComponent<BoxCollider>()->size = {2, 3, 30};
            e.CreateObject("Surface")->AddComponent<NavMeshSurface>()->cellSize = 0.05f;
            SceneObject* w = e.CreateObject("NavWalker");
            // Kept inactive until the agent and the walker have their settings, so that activation
            // sees the finished values.
            w->SetActive(false);
            auto* agent = w->AddComponent<NavMeshAgent>();
            agent->stoppingDistance = 0.5f;
            agent->speed = 4.f;
            walker = w->AddComponent<NavWalker>();
            walker->stoppingThreshold.useConstant = true;
            walker->stoppingThreshold.constantValue = 1.f;
            w->SetActive(true);
            return true;
        });
        EXPECT_TRUE(engine().LoadSceneNow("navtest"));
        Frames(2);
    }
    static int LayerOf(const char* name);
    Engine& engine() { return game->GetEngine(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine().Step(1.f / 60);
    }
    std::unique_ptr<app::Game> game;
    NavWalker* walker = nullptr;
};

int Nav::LayerOf(const char* name) { return LayerMask::NameToLayer(name); }

TEST_F(Nav, ArrivalCountsWithinStoppingDistancePlusThreshold) {
    ASSERT_NE(walker, nullptr);
    // The agent's own 0.5 plus the constant threshold of 1.
    EXPECT_FLOAT_EQ(walker->StoppingDistance(), 1.5f);
    // Where the walkable ground ends before the wall.
    walker->SetDestination({12, 0, 0});
    Frames(300);
    const float edge = walker->GetTransform().Position().x;
    ASSERT_GT(edge, 3.f);
    ASSERT_LT(edge, 4.1f);
    // One gap on either side of the 1.5 limit. With the edge between 3 and 4.1, both destinations
    // fall inside the wall, so the walker stops short by about the gap.
    for (auto [gap, arrives] : std::vector<std::pair<float, bool>>{{1.4f, true}, {1.6f, false}}) {
        SCOPED_TRACE(gap);
        // Back to the origin, so the second case does not begin where the first one ended.
        walker->Agent->Warp({0, 0, 0});
        int calls = 0;
        walker->SetDestination({edge + gap, 0, 0}, [&] { ++calls; });
        Frames(300);
        EXPECT_EQ(walker->_hasReachedDestination, arrives) << "remaining " << walker->Agent->remainingDistance();
        EXPECT_EQ(calls, arrives ? 1 : 0);
    }
}

TEST_F(Nav, ANewDestinationReplacesThePendingArrival) {
    int first = 0, second = 0;
    walker->SetDestination({0, 0, 8}, [&] { ++first; });
    // A third of a second covers at most 1.4 units of the 8, so the first walk is still pending
    // when it is replaced.
    Frames(20);
    walker->SetDestination({-6, 0, -6}, [&] { ++second; });
    Frames(400);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(walker->GetTransform().Position().x, -6.f, 1.6f);
    // Re-targeted every physics step, one check at a time.
    for (int i = 0; i < 30; ++i) {
        // The target is about 11 units away and these 30 frames cover at most 2, so no arrival can
        // fall inside the loop. Of the 30 callbacks handed over, just one may run afterwards.
        walker->SetDestination({2, 0, 2}, [&] { ++second; });
        Frames(1);
    }
    Frames(300);
    EXPECT_EQ(second, 2);
}

TEST_F(Nav, AnUnreachableDestinationIsLoggedOnce) {
    LogCapture capture;
    walker->SetDestination({12, 0, 0});
    Frames(600);
    EXPECT_FALSE(walker->_hasReachedDestination);
    EXPECT_EQ(capture.Count("cannot reach"), 1) << "logged once, not every frame";
    EXPECT_GT(walker->GetFloat(AnimatorParams::Movement), -1.f);
}

}  // namespace
}  // namespace gulch::test
