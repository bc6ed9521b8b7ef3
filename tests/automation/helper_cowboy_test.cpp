#include "hands_fixture.h"

#include "frame/constants.h"

namespace gulch::test {

// A helper kind that only records when it sets off for its destination.
class RecordingHelper final : public HelperCowboy {
    GULCH_OBJECT(RecordingHelper, HelperCowboy)
public:
    int departures = 0;
    int departedWith = -1;
    void GotoDestination() override {
        ++departures;
        departedWith = CarriedCount();
    }
};
GULCH_DEFINE(RecordingHelper) {}

namespace {

TEST_F(Hands, HelperPicksUpOneMoreThanItsThresholdThenLeaves) {
    StopBank();
    Store* store = BreweryStore();
    ASSERT_NE(store, nullptr);
    CollectibleLayout* pile = store->_CollectibleLayout.Get();
    AddItems(*pile, 8, 1);
    auto* helper = MakeHand<RecordingHelper>("Helper", pile->GetTransform().Position() + Vec3(1.5f, 0, 0));
    helper->_Store = store;
    helper->maxCollectible = 4;
    helper->GotoStore();
    EXPECT_TRUE(helper->isWorking);

    ASSERT_GE(FramesUntil([&] { return helper->CarriedCount() == 1; }), 0) << "never reached the pile";
    // Each pick-up: one frame, then 0.2 s (12 frames) before the next.
    std::vector<int> gaps;
    for (int n = 2; n <= 5; ++n) gaps.push_back(FramesUntil([&] { return helper->CarriedCount() == n; }, 60));
    EXPECT_EQ(gaps, (std::vector<int>{13, 13, 13, 13}));
    // Over the threshold: one more 0.2 s wait and the frame, then 0.5 s, then it sets off with 5.
    const int leave = FramesUntil([&] { return helper->departures > 0; }, 120);
    EXPECT_NEAR(leave, 13 + 30, 1);
    EXPECT_EQ(helper->departedWith, 5);
    EXPECT_EQ(pile->ItemCount(), 3);
    // Carried items sit on its stack with their colliders off, out of the pile's list.
    for (const Ref<Collectible>& c : helper->_Collectibles) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetTransform().Parent(), helper->_Layout.Get());
        ASSERT_TRUE(c->_collider);
        EXPECT_FALSE(c->_collider->IsEnabled());
    }
    Frames(60);
    EXPECT_EQ(helper->departures, 1) << "one departure per load";
}

TEST_F(Hands, HelperWaitsAtAnEmptyPileButDeliversAPartialLoad) {
    StopBank();
    Store* store = BreweryStore();
    ASSERT_NE(store, nullptr);
    CollectibleLayout* pile = store->_CollectibleLayout.Get();
    auto* helper = MakeHand<RecordingHelper>("Helper", pile->GetTransform().Position() + Vec3(1.5f, 0, 0));
    helper->_Store = store;
    helper->maxCollectible = 4;
    helper->GotoStore();
    Seconds(6.f);
    EXPECT_EQ(helper->departures, 0) << "an empty helper waits at an empty pile";
    EXPECT_TRUE(helper->IsPickingUp());

    AddItems(*pile, 2, 1);
    ASSERT_GE(FramesUntil([&] { return helper->departures > 0; }, 180), 0) << "a partial load waits for ever";
    EXPECT_EQ(helper->departedWith, 2);
    EXPECT_EQ(pile->ItemCount(), 0);
}

TEST_F(Hands, HelpersCrowdingOnePileAllGetTheirLoads) {
    StopBank();
    Store* store = BreweryStore();
    ASSERT_NE(store, nullptr);
    CollectibleLayout* pile = store->_CollectibleLayout.Get();
    AddItems(*pile, 24, 1);
    std::vector<RecordingHelper*> helpers;
    for (int i = 0; i < 8; ++i) {
        auto* h = MakeHand<RecordingHelper>("Helper" + std::to_string(i),
                                            pile->GetTransform().Position() + Vec3(4.f + float(i / 4), 0, float(i % 4) - 1.5f));
        h->_Store = store;
        h->maxCollectible = 2;
        h->GotoStore();
        helpers.push_back(h);
    }
    // The later ones cannot reach the spot the first ones stand on.
    ASSERT_GE(FramesUntil([&] {
        for (RecordingHelper* h : helpers)
            if (h->departures == 0) return false;
        return true;
    }, 60 * 20), 0) << "a helper kept off the pile by the others never picked up";
    for (RecordingHelper* h : helpers) EXPECT_EQ(h->departedWith, 3);
    EXPECT_EQ(pile->ItemCount(), 0);
}

TEST_F(Hands, IdleHelperWavesUntilHired) {
    Store* store = BreweryStore();
    ASSERT_NE(store, nullptr);
    auto* helper = MakeHand<RecordingHelper>("Helper", store->GetTransform().Position() + Vec3(1.5f, 0, 0));
    helper->_Store = store;
    auto* anim = helper->GetSceneObject().AddComponent<Animator>();
    anim->controller = "customer";
    helper->Anim = anim;
    Frames(2);
    // A wave comes 3 to 8 s after the first frame and lasts 2.5 s.
    const int wave = FramesUntil([&] { return anim->GetBool(AnimatorParams::Wave); }, 9 * 60);
    ASSERT_GE(wave, 3 * 60 - 5);
    ASSERT_LE(wave, 8 * 60 + 5);
    helper->GotoStore();
    EXPECT_FALSE(anim->GetBool(AnimatorParams::Wave));
    Seconds(20.f);
    EXPECT_FALSE(anim->GetBool(AnimatorParams::Wave)) << "a hired helper never waves again";
}

}  // namespace
}  // namespace gulch::test
