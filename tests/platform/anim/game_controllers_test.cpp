#include <gtest/gtest.h>

#include <filesystem>

#include "anim_fixture.h"

namespace gulch::anim {
namespace {

using namespace fixture;

constexpr std::int32_t kMovement = NameHash("Movement");
constexpr std::int32_t kCutting = NameHash("Cutting");
constexpr std::int32_t kShooting = NameHash("Shooting");
constexpr std::int32_t kDeath = NameHash("Death");
constexpr std::int32_t kWave = NameHash("Wave");

TEST(GameControllers, EveryFileLoadsAndDeclaresWhatTheGameSets) {
    struct Expect {
        const char* file;
        std::vector<const char*> parameters;
        std::vector<const char*> states;  // played by name by the game
    };
    const std::vector<Expect> expected = {
        {"cowboy.json", {"Movement", "Cutting", "Shooting", "Death", "Wave"},
         {"Movement", "Tree", "Berry", "HayFarm"}},
        {"worker.json", {"Movement", "Cutting"}, {"Movement", "Tree", "Berry", "HayFarm"}},
        {"customer.json", {"Movement", "Wave"}, {"Movement"}},
        {"horse.json", {"HorseRun", "HorseEat"}, {}},
        {"scissors.json", {"Cutting"}, {}},
    };
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GULCH_CONTENT_DIR) + "/animators")) {
        ++files;
        EXPECT_TRUE(LoadAnimatorController(entry.path())) << entry.path();
    }
    EXPECT_EQ(files, static_cast<int>(expected.size()));
    for (const auto& e : expected) {
        ControllerHandle c = MustLoad(e.file);
        ASSERT_TRUE(c) << e.file;
        for (const char* p : e.parameters) EXPECT_GE(c->FindParameter(NameHash(p)), 0) << e.file << " " << p;
        for (const char* s : e.states) EXPECT_GE(c->FindState(s), 0) << e.file << " " << s;
    }
}

TEST(GameControllers, CowboyWalksWhenMovementPassesATenth) {
    StateMachine a(MustLoad("cowboy.json"));
    EXPECT_EQ(StateName(a), "Idle");  // the Movement selector resolves at once
    a.SetFloat(kMovement, 0.1f);
    RunFor(a, 0.5);
    EXPECT_EQ(StateName(a), "Idle");

    // Damped towards 1 by the joystick, as the player's controller does each frame.
    for (int frame = 0; frame < 30; ++frame) {
        a.SetFloat(kMovement, 1.f, 0.1f, 1.f / 60.f);
        a.Update(1.f / 60.f);
    }
    EXPECT_EQ(StateName(a), "Walk");

    // Playing "Movement" every check while walking must not restart the walk cycle.
    const float before = a.Pose().current.normalizedTime;
    a.Play("Movement");
    EXPECT_EQ(StateName(a), "Walk");
    EXPECT_FLOAT_EQ(a.Pose().current.normalizedTime, before);

    a.SetFloat(kMovement, 0.f);
    RunFor(a, 0.5);
    EXPECT_EQ(StateName(a), "Idle");
}

TEST(GameControllers, CuttingSwingHitsOncePerLoopAndFinishesItsSwing) {
    StateMachine a(MustLoad("cowboy.json"));
    EventLog log;
    log.Attach(a);
    a.Play("Tree");
    a.SetBool(kCutting, true);
    for (int frame = 0; frame < 3 * 54; ++frame) {  // three 0.9 s swings at 60 fps
        a.Play("Tree");  // the player's target check replays it; the swing goes on
        a.Update(1.f / 60.f);
    }
    EXPECT_EQ(log.Count("CutResource"), 3);

    // Cleared half-way into the fourth swing (past its hit): the swing ends, then rest.
    RunFor(a, 0.6, 1.f / 60.f);
    EXPECT_EQ(log.Count("CutResource"), 4);
    a.SetBool(kCutting, false);
    a.Update(1.f / 60.f);
    EXPECT_EQ(StateName(a), "Tree");
    RunFor(a, 0.5, 1.f / 60.f);
    EXPECT_EQ(a.Pose().inTransition ? a.Pose().next.name : StateName(a), "TreeRest");
    RunFor(a, 3.0, 1.f / 60.f);
    EXPECT_EQ(log.Count("CutResource"), 4);

    a.SetBool(kCutting, true);  // the worker's next swing, two seconds later
    RunFor(a, 0.9, 1.f / 60.f);
    EXPECT_EQ(log.Count("CutResource"), 5);
}

TEST(GameControllers, WorkerWalkingOffWithCuttingSetNeverHits) {
    StateMachine a(MustLoad("worker.json"));
    EventLog log;
    log.Attach(a);
    a.Play("Movement");
    a.SetFloat(kMovement, 2.5f);
    a.SetBool(kCutting, true);  // re-set by the cut routine while walking to the pile
    RunFor(a, 3.0, 1.f / 60.f);
    a.SetFloat(kMovement, 0.f);  // arrived at the pile
    RunFor(a, 3.0, 1.f / 60.f);
    EXPECT_EQ(StateName(a), "Idle");
    EXPECT_EQ(log.Count("CutResource"), 0);
}

TEST(GameControllers, ShootingFiresEachLoopAndDeathTakesOverForGood) {
    StateMachine a(MustLoad("cowboy.json"));
    EventLog log;
    log.Attach(a);
    a.SetBool(kShooting, true);
    RunFor(a, 1.2 + 0.1, 1.f / 60.f);  // 0.1 s fade, then two 0.6 s loops
    EXPECT_EQ(StateName(a), "Shoot");
    EXPECT_EQ(log.Count("Shoot"), 2);

    a.ClearSkeletonBinding();
    a.SetFloat(kDeath, 3.f);
    RunFor(a, 5.0, 1.f / 60.f);
    EXPECT_EQ(StateName(a), "Death3");
    EXPECT_FALSE(a.Pose().inTransition);
    EXPECT_FLOAT_EQ(a.Pose().current.normalizedTime, 1.f);
    EXPECT_LE(log.Count("Shoot"), 3);  // at most the pass made during the fade-out
}

TEST(GameControllers, HelperWavesOnlyWhileTheFlagHolds) {
    StateMachine a(MustLoad("cowboy.json"));
    a.SetBool(kWave, true);
    RunFor(a, 0.5, 1.f / 60.f);
    EXPECT_EQ(StateName(a), "Wave");
    a.SetBool(kWave, false);
    RunFor(a, 0.5, 1.f / 60.f);
    EXPECT_EQ(StateName(a), "Idle");
}

}  // namespace
}  // namespace gulch::anim
