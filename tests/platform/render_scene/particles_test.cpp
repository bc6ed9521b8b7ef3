/*
 * Runs ParticleSystem with no renderer: effects are built on an engine that belongs to the test,
 * played, moved forward in time and then judged by their particles and playing state. Time
 * advances in two ways, through Engine::Step or by calling Simulate on one system directly, which
 * leaves the other systems of the engine untouched. Fields are set before Play, because a burst
 * appears at once when playing starts. Scene text is used as well, to compare how limits apply to
 * loaded data and to values set in code.
 */
#include "platform/core/random.h"
#include "platform/render/scene/particle_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_file.h"

#include <limits>

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

// GoogleTest builds a new fixture for each test, so the engine starts empty every time. Systems
// made within one test stay in that engine until the test ends.
class Particles : public ::testing::Test {
protected:
    // Burst and lifetime are fixed here so that counts can be worked out by hand; a test that
    // needs other values overwrites them before Play.
    ParticleSystem* Make(const char* name = "fx", Transform* parent = nullptr) {
        auto* ps = engine.CreateObject(name, parent)->AddComponent<ParticleSystem>();
        ps->burst = 10;
        ps->lifetime = 1.f;
        return ps;
    }
    Engine engine;
};

TEST_F(Particles, BurstSpawnsAndStopAndClearRemovesThemWithChildren) {
    ParticleSystem* parent = Make("parent");
    ParticleSystem* child = Make("child", &parent->GetTransform());
    // The child is never played directly, so its 10 particles show that the call reached it
    // through the parent.
    parent->Play(true);
    EXPECT_EQ(parent->ParticleCount(), 10);
    EXPECT_EQ(child->ParticleCount(), 10);
    EXPECT_TRUE(child->IsPlaying());

    parent->StopAndClear(false);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_FALSE(parent->IsAlive());
    EXPECT_EQ(child->ParticleCount(), 10) << "children are left alone without withChildren";

    // The parent is already stopped and empty here, yet the call must still pass on to its
    // children.
    parent->StopAndClear(true);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(Particles, StopLetsLiveParticlesFinishTheirLives) {
    ParticleSystem* ps = Make();
    ps->looping = true;
    // The rate makes further emission visible: half a second at 50 per second would add 25
    // particles to the burst of 10.
    ps->rate = 50;
    ps->Play();
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    engine.Step(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 10) << "no emission after Stop, and none dead at half their lives";
    // Four steps of 0.25 s bring the total to 1.5 s, well past the one-second lives even though
    // these vary a little.
    for (int i = 0; i < 4; ++i) engine.Step(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, RateEmitsOverDurationThenStopsUnlessLooping) {
    struct Case { bool looping; float seconds; int expected; };
    // Both cases run 2 s at 20 per second. Without looping, emission ends after the 0.5 s duration
    // and gives 10; with looping it goes on and gives 40.
    for (Case c : {Case{false, 2.f, 10}, Case{true, 2.f, 40}}) {
        ParticleSystem* ps = Make();
        ps->burst = 0;
        ps->rate = 20;
        ps->duration = 0.5f;
        ps->lifetime = 10.f;
        ps->looping = c.looping;
        ps->Play(false);
        for (int i = 0; i < 20; ++i) ps->Simulate(c.seconds / 20);
        // Lifetimes vary a little, but none of 10 s ends within 2 s.
        EXPECT_NEAR(ps->ParticleCount(), c.expected, 1) << "looping " << c.looping;
        EXPECT_EQ(ps->IsPlaying(), c.looping);
    }
}

TEST_F(Particles, PoolCapDropsExtraParticles) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 8;
    ps->burst = 30;
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 8);
    // Playing again asks for another 30 while the pool is full, and must not push it past its cap
    // of 8.
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 8);
}

// Sizes from data are refused above their limits; values set from code are held to them.
TEST_F(Particles, CountsAndRatesStayWithinTheirLimits) {
    // Each text breaks the limit in a different field, by a huge integer, a huge float and a value
    // only one above 10000. All must give a null result and the same wording in the error.
    for (const char* text : {R"({"objects": [{"name": "fx", "components": [{"type": "ParticleSystem", "maxParticles": 2147483647}]}]})",
                             R"({"objects": [{"name": "fx", "components": [{"type": "ParticleSystem", "rate": 1e30}]}]})",
                             R"({"objects": [{"name": "fx", "components": [{"type": "ParticleSystem", "burst": 10001}]}]})"}) {
        std::string error;
        EXPECT_EQ(SceneFile::StageText(engine, "fx.json", text, error), nullptr) << text;
        EXPECT_NE(error.find("is outside the limits 0..10000"), std::string::npos) << error;
    }
    ParticleSystem* ps = Make();
    // The values refused above are accepted as assignments and held down while simulating. A rate
    // held to 10000 per second gives 5000 particles in one half-second step, which is the lower
    // bound checked below.
    ps->maxParticles = 2147483647;
    ps->rate = 1e30f;
    ps->looping = true;
    ps->Play();
    ps->Simulate(0.5f);
    ps->Simulate(0.5f);
    EXPECT_GE(ps->ParticleCount(), 5000);
    EXPECT_LE(ps->ParticleCount(), ParticleSystem::kMaxParticles);
    // NaN compares false with everything, so an ordinary upper or lower limit test can let it
    // through.
    ps->rate = std::numeric_limits<float>::quiet_NaN();
    ps->Simulate(0.1f);
    EXPECT_LE(ps->ParticleCount(), ParticleSystem::kMaxParticles);
}

TEST_F(Particles, SameSeedGivesTheSameParticles) {
    auto run = [this] {
        // Seeding inside the run puts the shared generator back to the same start, so the second
        // run draws the same numbers as the first.
        random::Seed(1234);
        ParticleSystem* ps = Make();
        ps->preset = ParticleSystem::Preset::Confetti;
        ps->Play();
        for (int i = 0; i < 5; ++i) ps->Simulate(1.f / 60.f);
        // The particles are copied out, so the two runs can be compared after both have finished.
        std::vector<ParticleSystem::Particle> out(ps->Particles().begin(), ps->Particles().end());
        return out;
    };
    auto a = run(), b = run();
    // Stops the test on unequal sizes, since the loop indexes both vectors by the length of the
    // first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color, b[i].color);
    }
}

TEST_F(Particles, PresetsMoveTheirOwnWay) {
    // Chips fall back under gravity; smoke keeps rising and grows.
    auto after = [this](ParticleSystem::Preset preset) {
        ParticleSystem* ps = Make();
        ps->preset = preset;
        ps->lifetime = 5.f;
        ps->Play();
        // Sixty steps of 1/30 s make 2 s, well within the 5 s lives, so there are still particles
        // for the callers to look at.
        for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 30.f);
        return ps;
    };
    ParticleSystem* chips = after(ParticleSystem::Preset::Chips);
    for (const auto& p : chips->Particles()) EXPECT_LT(p.position.y, 0.f);
    ParticleSystem* smoke = after(ParticleSystem::Preset::Smoke);
    for (const auto& p : smoke->Particles()) {
        EXPECT_GT(p.position.y, 0.5f);
        EXPECT_GT(smoke->SizeOf(p).x, p.size);
    }
}

TEST_F(Particles, PlayOnAwakeStartsWithItsObject) {
    auto* o = engine.CreateObject("fx");
    // Switching the object off first leaves time to set playOnAwake before the component wakes.
    // Activation alone must then start it, without an engine step.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    EXPECT_FALSE(ps->IsPlaying());
    o->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    // Make is not used here, so the count is compared with the component's own default burst
    // rather than 10.
    EXPECT_EQ(ps->ParticleCount(), ps->burst);
}

}  // namespace
}  // namespace gulch::test
