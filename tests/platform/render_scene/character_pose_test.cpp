// Characters posed from a real animator component bound to the game's cowboy controller.
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/render/scene/character_renderer.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

TEST(CharacterPose, FollowsTheAnimatorAndSwapsToolAndGun) {
    Engine engine;
    anim::Install(engine);
    // ASSERT stops the test if no controller was loaded, since the steps below depend on one.
    ASSERT_GT(anim::LoadControllerAssets(engine, GULCH_TEST_CONTENT "/animators"), 0);
    auto* o = engine.CreateObject("cowboy");
    auto* animator = o->AddComponent<Animator>();
    animator->controller = "cowboy";
    auto* c = o->AddComponent<CharacterRenderer>();
    // Both are requested at once, but the animator's state decides which of them is shown.
    c->tool = CharacterRenderer::Tool::Axe;
    c->gun = CharacterRenderer::Gun::Revolver;
    using P = art::PoseState;

    struct Step { const char* state; float movement; P pose; CharacterRenderer::Tool tool; CharacterRenderer::Gun gun; };
    // Chopping shows the axe and hides the gun; the other three states do the reverse. Death2 has
    // to stay last, because the check after the loop continues from it.
    const Step steps[] = {
        {"Tree", 0.f, P::Cut, CharacterRenderer::Tool::Axe, CharacterRenderer::Gun::None},
        {"Shoot", 0.f, P::Shoot, CharacterRenderer::Tool::None, CharacterRenderer::Gun::Revolver},
        {"Movement", 1.f, P::Walk, CharacterRenderer::Tool::None, CharacterRenderer::Gun::Revolver},
        {"Death2", 0.f, P::Death2, CharacterRenderer::Tool::None, CharacterRenderer::Gun::Revolver},
    };
    float t = 0;
    for (const Step& s : steps) {
        // The parameter is set before the pose update so that the walk step already has its speed.
        animator->SetFloat(Animator::StringToHash("Movement"), s.movement);
        animator->Play(s.state);
        // Time moves on by 0.1 per step, giving 0.1 to 0.4.
        c->UpdatePose(t += 0.1f);
        EXPECT_EQ(c->CurrentPoseState(), s.pose) << s.state;
        EXPECT_EQ(c->CurrentLook().tool, s.tool) << s.state;
        EXPECT_EQ(c->CurrentLook().gun, s.gun) << s.state;
    }
    // Half-way through the death the rig is really posed, not at rest.
    animator->Tick(0.5f);
    c->UpdatePose(t + 0.5f);
    const auto rest = art::RestPose(art::RigKind::Human);
    bool moved = false;
    // One bone that differs from rest is enough. The comparison is exact.
    for (int b = 0; b < rest.count; ++b) moved |= c->CurrentPose().world[static_cast<std::size_t>(b)] != rest.world[static_cast<std::size_t>(b)];
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace gulch::test
