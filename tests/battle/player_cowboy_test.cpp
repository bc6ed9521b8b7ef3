// The player's cowboy: cutting in the town, lining up allies, its health bar and its death.
#include "battle_fixture.h"

#include "battle/held_item.h"
#include "platform/render/scene/character_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"

namespace gulch::test {
namespace {

// Sets up a player whose view looks for resources, with three tools to show and a health bar with
// its label. Tests place trees around the origin, where the player stands, and let the view's
// searches drive the cutting.
class PlayerCowboys : public Battlefield {
protected:
    void BuildScene(Engine&) override {
        SceneObject* o = engine.CreateObject("Player");
        o->SetTag("Player");
        o->SetLayer(LayerMask::NameToLayer("Player"));
        controller = o->AddComponent<PlayerController>();
        renderer = o->AddComponent<CharacterRenderer>();
        auto* view = o->AddComponent<FieldOfView>();
        view->viewRadius = 2.5f;
        // Only the Resource layer is searched, so cowboys nearby never become something to cut.
        view->targetMask = LayerMask::GetMask({"Resource"});
        view->delay = 0.2f;
        auto* body = o->AddComponent<CapsuleCollider>();
        o->AddComponent<Animator>();
        cowboy = o->AddComponent<PlayerCowboy>();
        cowboy->_FieldOfView = view;
        cowboy->_collider = body;
        using Tool = CharacterRenderer::Tool;
        // The order matters: ToolShown indexes this list by ResourceType, so axe, shears and
        // scythe must line up with Tree, Berry and HayFarm.
        for (Tool t : {Tool::Axe, Tool::Shears, Tool::Scythe}) {
            SceneObject* tool = engine.CreateObject("Tool" + std::to_string(int(t)), &o->GetTransform());
            tool->AddComponent<HeldItem>()->tool = t;
            cowboy->tools.emplace_back(tool);
        }
        auto* bar = engine.CreateObject("HealthBar");
        slider = bar->AddComponent<Slider>();
        slider->maxValue = 100;
        label = engine.CreateObject("HealthText")->AddComponent<Text>();
        cowboy->healthSlider = slider;
        cowboy->healthSliderText = label;
    }
    bool ToolShown(ResourceType kind) const { return cowboy->tools[std::size_t(kind)]->ActiveSelf(); }

    PlayerController* controller = nullptr;
    CharacterRenderer* renderer = nullptr;
    PlayerCowboy* cowboy = nullptr;
    Slider* slider = nullptr;
    Text* label = nullptr;
};

TEST_F(PlayerCowboys, StandingStillCutsTheNearestResourceWithItsTool) {
    EXPECT_EQ(controller->_PlayerCowboy.Get(), cowboy);
    for (auto kind : {ResourceType::Tree, ResourceType::Berry, ResourceType::HayFarm}) EXPECT_FALSE(ToolShown(kind));
    // Both trees are within the view radius of 2.5. This one is created first but stands at 1.8,
    // against 1.2 for the bush, so only distance can explain the choice.
    DeathTree* far = Tree("FarTree", {1.8f, 0, 0});
    DeathTree* bush = Tree("Bush", {0, 0, 1.2f});
    // Set after Tree returns but before the first search, so the cowboy already sees a berry bush
    // when it picks a tool.
    bush->_ResourceType = ResourceType::Berry;
    Seconds(0.45f);
    EXPECT_EQ(cowboy->nearestResource.Get(), bush);
    EXPECT_TRUE(ToolShown(ResourceType::Berry));
    EXPECT_FALSE(ToolShown(ResourceType::Tree));
    EXPECT_EQ(renderer->tool, CharacterRenderer::Tool::Shears) << "the shears are in the cowboy's hand";
    EXPECT_TRUE(cowboy->GetBool(AnimatorParams::Cutting));
    EXPECT_EQ(cowboy->Anim->CurrentState(), "Berry");
    (void)far;
}

TEST_F(PlayerCowboys, CuttingEveryStrokeFellsItAndMovesOnToTheNextNearest) {
    // Two slices at two items each: two strokes fell it and leave 4 items in the pool.
    DeathTree* first = Tree("First", {0, 0, 1.2f}, 2, 2);
    DeathTree* second = Tree("Second", {1.8f, 0, 0}, 2, 2);
    Seconds(0.45f);
    ASSERT_EQ(cowboy->nearestResource.Get(), first);
    // The strokes are called directly, and no step runs before the checks, so the cowboy must move
    // on to Second within the last stroke.
    cowboy->CutResource();
    cowboy->CutResource();
    EXPECT_TRUE(first->isCutted);
    EXPECT_EQ(pools->PoolOf("WoodItem")->CountAll(), 4u);
    EXPECT_EQ(cowboy->nearestResource.Get(), second) << "the felled one leaves the list at once";
    EXPECT_GE(haptics->TotalPlays(), 1) << "cutting taps the phone";
    // Waits through one more search, to show that the view does not bring the felled tree back.
    Seconds(0.25f);
    EXPECT_EQ(cowboy->nearestResource.Get(), second) << "a felled resource is no longer seen";
}

TEST_F(PlayerCowboys, SteeringStopsTheCuttingAndPutsTheToolAway) {
    Tree("Tree", {0, 0, 1.2f});
    Seconds(0.45f);
    ASSERT_TRUE(ToolShown(ResourceType::Tree));
    // A full push to the right. The next search period is enough for the cowboy to stop and put
    // the axe away.
    Input::Joystick().SetScripted(1, 0);
    Seconds(0.25f);
    EXPECT_FALSE(ToolShown(ResourceType::Tree));
    EXPECT_FALSE(cowboy->GetBool(AnimatorParams::Cutting));
    EXPECT_EQ(renderer->tool, CharacterRenderer::Tool::None);
    Input::Joystick().Release();
}

TEST_F(PlayerCowboys, AlliesLineUpInRowsOfThree) {
    cowboy->baseStoppingDistance = 1.5f;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 7; ++i) {
        auto* ally = Spawn<EnemyCowboy>("Ally" + std::to_string(i), Team::Ally, {float(i), 0, 20}, Gun::None);
        agents.push_back(ally->GetSceneObject().AddComponent<NavMeshAgent>());
        // The agent is added after Spawn has finished, so the reference is filled in by hand.
        ally->Agent = agents.back();
        cowboy->_ally.emplace_back(ally);
    }
    SceneObject* zone = engine.CreateObject("StartZone");
    zone->SetTag("StartBattle");
    auto* trigger = zone->AddComponent<BoxCollider>();
    cowboy->OnTriggerEnter(*trigger);
    cowboy->OnTriggerExit(*trigger);  // left at once: the line-up still comes
    // The line-up is delayed: nothing has changed at 0.4 s, and by 0.6 s the distances are set.
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(agents[0]->stoppingDistance, 0.f);
    Seconds(0.2f);
    // The base distance grows by 0.5 for each full row of three: ally 4 is in row 4 / 3 = 1 and
    // gets 1.5 + 0.5 = 2, while ally 6 is in row 2 and gets 2.5.
    const float expected[] = {1.5f, 1.5f, 1.5f, 2.f, 2.f, 2.f, 2.5f};
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(agents[i]->stoppingDistance, expected[i]) << "ally " << i;
        EXPECT_EQ(agents[i]->obstacleAvoidanceType, nav::AvoidanceQuality::Low);
    }
}

TEST_F(PlayerCowboys, TheHealthBarFollowsHitsAndTheDeathIsALossOnce) {
    // Switches the cowboy from town to battle: the view radius goes from 2.5 to 6 and the bar is
    // filled.
    cowboy->OnBattleScene();
    EXPECT_FLOAT_EQ(cowboy->_FieldOfView->viewRadius, 6.f);
    EXPECT_FLOAT_EQ(slider->Value(), 100.f);
    EXPECT_EQ(label->GetText(), "") << "the figure is written only after the first hit";
    struct Case { float damage; const char* shown; };
    // The label drops the fraction towards zero: 100 - 62.1 = 37.9 shows 37, where rounding would
    // show 38, and 37.9 - 40.4 = -2.5 shows -2, where rounding down would show -3.
    for (Case c : {Case{62.1f, "37"}, Case{40.4f, "-2"}}) {
        cowboy->TakeDamage(c.damage);
        EXPECT_EQ(label->GetText(), c.shown);
    }
    // The label may go below zero, but the slider holds its value at its minimum.
    EXPECT_FLOAT_EQ(slider->Value(), 0.f) << "the bar stops at empty";
    EXPECT_TRUE(cowboy->isDead);
    // A hit on the dead player must not report a second loss.
    cowboy->TakeDamage(10);
    EXPECT_EQ(results.losses, 1);
    EXPECT_EQ(results.wins, 0);
}

}  // namespace
}  // namespace gulch::test
