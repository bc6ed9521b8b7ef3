// Strokes, drops, felling and regrowth of resources.
#include "battle_fixture.h"

namespace gulch::test {
namespace {

using Resources = Battlefield;

// The total includes items that have gone back to the pool, so collecting one would not lower it.
std::size_t Dropped(PoolManager& p) { return p.PoolOf("WoodItem")->CountAll(); }

TEST_F(Resources, ThreeStrokesOfThreeSlicesDropSixItemsAndFellItThenItRegrowsAfterTheLast) {
    // Three slices, 2 items a stroke and a 5 s regrowth: 3 strokes of 2 give the 6 drops expected
    // below.
    DeathTree* tree = Tree("Tree", {0, 0, 0}, 3, 2, 5.f);
    for (int stroke = 0; stroke < 3; ++stroke) {
        EXPECT_FALSE(tree->isCutted) << "stroke " << stroke;
        tree->OnCutResource(true);
        // Goes 2, 1, 0. The slice is hidden within the call itself, as no frame has run yet.
        EXPECT_EQ(Active(tree->_Slices), 2 - stroke) << "one slice a stroke";
        Seconds(1.f);
    }
    EXPECT_EQ(Dropped(*pools), 6u);
    EXPECT_TRUE(tree->isCutted);
    EXPECT_FALSE(tree->_collider->IsEnabled()) << "cutters no longer see it";
    tree->OnCutResource(true);
    EXPECT_EQ(Dropped(*pools), 6u) << "a felled tree drops nothing";
    // The third stroke came 1 s ago: regrowth is due 5 s after it, popping for 0.5 s.
    Seconds(3.9f);
    // 4.9 s after the last stroke, 0.1 s short of the regrowth; the next wait reaches 5.6 s, just
    // past the end of the pop at 5.5 s.
    EXPECT_TRUE(tree->isCutted);
    Seconds(0.7f);
    EXPECT_FALSE(tree->isCutted);
    EXPECT_EQ(tree->count, 0);
    EXPECT_EQ(Active(tree->_Slices), 3);
    EXPECT_TRUE(tree->_collider->IsEnabled());
    EXPECT_NEAR(tree->GetTransform().LocalScale().y, 1.f, 1e-4f);
}

TEST_F(Resources, EachStrokeRestartsTheRegrowthAndAHalfCutTreeComesBackWhole) {
    DeathTree* tree = Tree("Tree", {0, 0, 0}, 3, 1, 5.f);
    tree->OnCutResource(false);
    Seconds(1.f);
    tree->OnCutResource(false);
    Seconds(4.6f);  // 5.6 s after the first stroke, 4.6 after the second
    // Had the first stroke's timer survived, it would have fired at 5 s and put the count back to
    // 0 by now.
    EXPECT_EQ(tree->count, 2);
    Seconds(1.f);
    EXPECT_EQ(tree->count, 0);
    EXPECT_EQ(Active(tree->_Slices), 3);
    EXPECT_EQ(Dropped(*pools), 0u) << "a worker's strokes drop nothing";
}

TEST_F(Resources, QuickStrokesNeverLeaveTheScaleOff) {
    // Five strokes leave one of the 6 slices and regrowth is 50 s off, so neither can put the
    // scale right within this 1 s test.
    DeathTree* tree = Tree("Tree", {0, 0, 0}, 6, 0, 50.f);
    for (int i = 0; i < 5; ++i) {
        tree->OnCutResource(false);
        Seconds(0.1f);
    }
    Seconds(0.5f);
    EXPECT_NEAR(tree->GetTransform().LocalScale().y, 1.f, 1e-4f);
}

TEST_F(Resources, AHayFieldSinksAtTheFirstStrokeAndRisesOnRegrowth) {
    HayFarm* hay = Tree<HayFarm>("Hay", {0, 0, 0}, 2, 1, 3.f);
    SceneObject* block = engine.CreateObject("Block", &hay->GetTransform());
    // A height other than 0 lets the last check tell a return to the noted place from a reset to
    // the origin.
    block->GetTransform().SetLocalPosition({0, 0.2f, 0});
    hay->group = &block->GetTransform();
    engine.Step(1.f / 60);  // its first frame notes where the block stands
    hay->OnCutResource(true);
    EXPECT_FLOAT_EQ(block->GetTransform().LocalPosition().y, HayFarm::kCutHeight);
    hay->OnCutResource(true);
    EXPECT_TRUE(hay->isCutted);
    Seconds(3.6f);
    EXPECT_FALSE(hay->isCutted);
    Seconds(0.4f);
    EXPECT_NEAR(block->GetTransform().LocalPosition().y, 0.2f, 1e-3f);
}

TEST_F(Resources, InstantGrowStandsItUpAsARegrowthWould) {
    HayFarm* hay = Tree<HayFarm>("Hay", {0, 0, 0}, 1, 1, 30.f);
    SceneObject* block = engine.CreateObject("Block", &hay->GetTransform());
    hay->group = &block->GetTransform();
    engine.Step(1.f / 60);
    hay->OnCutResource(true);
    ASSERT_TRUE(hay->isCutted);
    hay->InstantGrow();
    // Far short of the 30 s regrowth, so only InstantGrow can have stood the hay up.
    Seconds(1.f);
    EXPECT_FALSE(hay->isCutted);
    EXPECT_EQ(hay->count, 0);
    EXPECT_NEAR(block->GetTransform().LocalPosition().y, 0.f, 1e-3f) << "the hay is back up too";
    EXPECT_FALSE(tween::Tween::IsTweening(hay->GrowTweenId())) << "the pending regrowth is gone";
}

}  // namespace
}  // namespace gulch::test
