/*
 * Checks a grid layout from the outside: children go under a pile object, a layout pass runs, and
 * the local positions it wrote are compared. A pass comes from a frame step or from
 * LayoutSystem::ForceUpdate, and the cases use both. SetUp installs the layout system before a
 * test body creates objects.
 */
#include "platform/layout/layout_system.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

class LayoutComponents : public ::testing::Test {
protected:
    void SetUp() override { layout::Install(engine); }
    Transform* Child(SceneObject* parent, const std::string& name) {
        return &engine.CreateObject(name, &parent->GetTransform())->GetTransform();
    }
    Engine engine;
};

TEST_F(LayoutComponents, PileFillsALayerThenStacksSkippingInactiveChildren) {
    auto* pile = engine.CreateObject("pile");
    auto* layout = pile->AddComponent<PileLayout>();
    layout->columns = 2;
    layout->rows = 2;
    layout->spacing = Vec2(1.f, 2.f);
    layout->layerHeight = 0.5f;
    std::vector<Transform*> items;
    for (int i = 0; i < 6; ++i) items.push_back(Child(pile, "item" + std::to_string(i)));
    items[1]->GetSceneObject().SetActive(false);
    engine.Step(0.02f);

    // Active children take slots in order, so item2 gets slot 1 and item5 slot 4. Slot 3 is column
    // 1, row 1, giving x = 1 and z = 2; slot 4 opens the second layer at y = 0.5.
    const std::vector<Vec3> want = {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}, {1, 0, 2}, {0, 0.5f, 0}};
    std::vector<Vec3> got;
    for (Transform* t : items)
        if (t->GetSceneObject().ActiveSelf()) got.push_back(t->LocalPosition());
    EXPECT_EQ(got, want);
    EXPECT_EQ(items[1]->LocalPosition(), Vec3(0.f));

    // A pile in place is not touched again.
    std::uint64_t v = items[4]->Version();
    engine.Step(0.02f);
    EXPECT_EQ(items[4]->Version(), v);

    // Centred: the first layer's 2×2 block sits around the origin.
    layout->centred = true;
    LayoutSystem::ForceUpdate();
    // Half the span comes off each axis: 1 / 2 = 0.5 in x, 2 / 2 = 1 in z.
    EXPECT_EQ(items[0]->LocalPosition(), Vec3(-0.5f, 0.f, -1.f));
}

TEST_F(LayoutComponents, ForceUpdatePlacesANewChildAtOnce) {
    auto* pile = engine.CreateObject("pile");
    auto* layout = pile->AddComponent<PileLayout>();
    layout->columns = 3;
    layout->spacing = Vec2(0.5f, 0.f);
    layout->layerHeight = 0.25f;
    Child(pile, "a");
    engine.Step(0.02f);
    Transform* b = Child(pile, "b");
    // Parked off its slot, so only a real placement can bring it to x = 0.5.
    b->SetLocalPosition(Vec3(9.f));
    LayoutSystem::ForceUpdate();
    EXPECT_EQ(b->LocalPosition(), Vec3(0.5f, 0.f, 0.f));

    // A disabled layout is left alone by the frame's pass.
    layout->SetEnabled(false);
    b->SetLocalPosition(Vec3(9.f));
    engine.Step(0.02f);
    EXPECT_EQ(b->LocalPosition(), Vec3(9.f));
}

}  // namespace
}  // namespace gulch::test
