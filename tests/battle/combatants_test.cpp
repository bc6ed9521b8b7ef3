// Fields of view, target decisions, damage and death.
#include "battle_fixture.h"

namespace gulch::test {
namespace {

using Combatants = Battlefield;

TEST_F(Combatants, ViewListsWhatIsInPlainSightAndCountsAnyVisibleCandidate) {
    auto* viewer = Spawn<EnemyCowboy>("Viewer", Team::Enemy, {0, 0, 0}, Gun::None);
    auto* seen = Spawn<EnemyCowboy>("Seen", Team::Ally, {0, 0, 4}, Gun::None);
    // Created last, so examined last: hidden behind the wall.
    auto* hidden = Spawn<EnemyCowboy>("Hidden", Team::Ally, {5, 0, 0}, Gun::None);
    // Lies outside the default view radius of 10.
    Spawn<EnemyCowboy>("FarAway", Team::Ally, {0, 0, 30}, Gun::None);
    // Covers x from 2.25 to 2.75 and z from -1.5 to 1.5, which cuts the line from the viewer to
    // Hidden at x 5 but leaves the line along z to Seen open.
    Wall("Wall", {2.5f, 1, 0}, {0.5f, 3, 3});
    FieldOfView& view = *viewer->_FieldOfView;
    // Searches on demand, so the test need not wait for the view's own period.
    view.FindVisibleTargets();
    ASSERT_EQ(view.target.size(), 1u) << "its own body, the hidden and the far one are not listed";
    EXPECT_EQ(view.target[0].Get(), &seen->GetTransform());
    EXPECT_TRUE(view.isFound) << "a candidate in plain view counts even when the last one examined is hidden";
    // With Seen switched off, the hidden cowboy is the only other one in range, and it must not
    // set isFound.
    seen->GetSceneObject().SetActive(false);
    view.FindVisibleTargets();
    EXPECT_TRUE(view.target.empty());
    EXPECT_FALSE(view.isFound);
    (void)hidden;
}

TEST_F(Combatants, TargetsOnlyLiveCowboysOfTheOtherSide) {
    auto* enemy = Spawn<EnemyCowboy>("Enemy", Team::Enemy, {0, 0, 0});
    // The teammate at about 1.4, the dead ally at 2.8 and the crate at 2.3 are all nearer than the
    // live ally at 3.6, so picking by distance alone would fail.
    Spawn<EnemyCowboy>("Teammate", Team::Enemy, {1, 0, 1});
    auto* deadAlly = Spawn<EnemyCowboy>("DeadAlly", Team::Ally, {-2, 0, 2});
    deadAlly->TakeDamage(1000);
    auto* ally = Spawn<EnemyCowboy>("Ally", Team::Ally, {2, 0, 3});
    // Something on a targeted layer that is no cowboy at all.
    SceneObject* crate = Wall("Crate", {-1, 0.5f, -2}, Vec3(1));
    crate->SetLayer(LayerMask::NameToLayer("Character"));
    // The first decision comes a period after creation, on the view's first search.
    Seconds(0.25f);
    // Each round lasts one search period, so the choice must hold through repeated decisions and
    // not just the first.
    for (int round = 0; round < 10; ++round) {
        Seconds(0.2f);
        ASSERT_EQ(enemy->target.Get(), &ally->GetTransform()) << "round " << round;
    }
    Seconds(0.3f);
    EXPECT_TRUE(enemy->GetBool(AnimatorParams::Shooting)) << "turned to the target, then shooting";
}

TEST_F(Combatants, AlliesThatOnlySeeEachOtherKeepWalking) {
    auto* a = Spawn<EnemyCowboy>("A", Team::Ally, {0, 0, 0});
    Spawn<EnemyCowboy>("B", Team::Ally, {1, 0, 1});
    Seconds(0.5f);
    EXPECT_EQ(a->target.Get(), nullptr);
    EXPECT_FALSE(a->GetBool(AnimatorParams::Shooting));
}

TEST_F(Combatants, SwitchesTargetWhenItsTargetDies) {
    auto* enemy = Spawn<EnemyCowboy>("Enemy", Team::Enemy, {0, 0, 0});
    auto* first = Spawn<EnemyCowboy>("First", Team::Ally, {0, 0, 3});
    Seconds(0.45f);
    ASSERT_EQ(enemy->target.Get(), &first->GetTransform());
    // Stands at the same distance of 3 as First, so neither is nearer and the enemy has no cause
    // to switch.
    auto* second = Spawn<EnemyCowboy>("Second", Team::Ally, {3, 0, 0});
    Seconds(0.5f);
    EXPECT_EQ(enemy->target.Get(), &first->GetTransform()) << "a live target is kept";
    first->TakeDamage(100);
    // Checked without a step in between, so the target is cleared during the damage call; the
    // replacement has to wait for the next search.
    EXPECT_EQ(enemy->target.Get(), nullptr) << "the death channel took it away at once";
    EXPECT_FALSE(enemy->GetBool(AnimatorParams::Shooting));
    Seconds(0.25f);
    EXPECT_EQ(enemy->target.Get(), &second->GetTransform());
}

TEST_F(Combatants, HealthReachingExactlyZeroKillsOnceAndHidesASecondLater) {
    CountDeaths();
    auto* c = Spawn<EnemyCowboy>("Victim", Team::Ally, {0, 0, 0});
    c->TakeDamage(60);
    EXPECT_FALSE(c->isDead);
    // 60 and 40 add up to exactly 100, so this pins the boundary: health of zero already counts as
    // dead.
    c->TakeDamage(40);
    ASSERT_TRUE(c->isDead);
    // Four pellets of one shotgun blast arriving after the killing one.
    for (int i = 0; i < 4; ++i) c->TakeDamage(25);
    EXPECT_EQ(deaths.size(), 1u) << "one death event";
    EXPECT_FLOAT_EQ(c->currentHealth, 0.f) << "a dead cowboy takes no damage";
    // The parameter selects one of four death clips; which one is left open, so the test accepts
    // each of them.
    const float clip = c->GetFloat(AnimatorParams::Death);
    EXPECT_TRUE(clip == 1 || clip == 2 || clip == 3 || clip == 4) << clip;
    EXPECT_FALSE(c->_collider->IsEnabled());
    EXPECT_FALSE(c->IsEnabled());
    // Off the Character layer, the body no longer matches the masks of views and bullets.
    EXPECT_EQ(c->GetSceneObject().Layer(), 0);
    // 0.9 s and then 1.1 s after the death bracket the one-second delay before hiding.
    Seconds(0.9f);
    EXPECT_TRUE(c->GetSceneObject().ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(c->GetSceneObject().ActiveSelf()) << "hidden 1 s after death";
    EXPECT_EQ(results.losses, 0) << "an enemy or ally dying reports no result";
}

TEST_F(Combatants, AHitFlashesTheBodyAndDeathGreysItOut) {
    auto* c = Spawn<EnemyCowboy>("Victim", Team::Ally, {0, 0, 0});
    // Renderers are listed before creation in a scene; here the flash reads them at the hit.
    auto* body = c->GetSceneObject().AddComponent<MeshRenderer>();
    c->_Renderer = {body};
    c->TakeDamage(10);
    // One step lets the flash begin. It may already be fading by then, so the check asks for more
    // than 0.5 and not for full white.
    engine.Step(1.f / 60);
    Color e = body->GetMaterial()->GetColor("_EmissionColor");
    EXPECT_GT(e.r, 0.5f) << "starts white";
    Seconds(0.3f);
    EXPECT_LT(body->GetMaterial()->GetColor("_EmissionColor").r, 0.01f) << "back to black";
    c->TakeDamage(1000);
    // Gives the greying time to finish; the object is still active, as it hides only after 1 s.
    Seconds(0.5f);
    EXPECT_LT(body->GetMaterial()->GetFloat("_Saturation"), 0.01f) << "grey";
}

}  // namespace
}  // namespace gulch::test
