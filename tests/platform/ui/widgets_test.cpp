#include "platform/ui/grid_layout_group.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace gulch::test {
namespace {

using WidgetsTest = UiTest;

struct SliderCase {
    float min, max;
    bool whole;
    float set;
    float value, fillAnchor;
};

TEST_F(WidgetsTest, SliderClampsRoundsAndMovesItsFill) {
    const SliderCase cases[] = {
        {0, 1, false, 0.25f, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1, 1},       {0, 1, false, -2, 0, 0},
        {0, 10, true, 3.6f, 4, 0.4f},       {0, 100, true, 49.4f, 49, 0.49f}, {5, 5, false, 7, 5, 0},
    };
    SceneObject* canvas = MakeCanvas("Canvas");
    // A 1000-wide bar from x = 40, its fill stretched over it.
    RectTransform& bar = MakeElement("Bar", canvas, {{0, 0}, {0, 0}, {0, 0}, {1000, 40}, {40, 100}});
    Add<Image>(bar);
    auto& slider = Add<Slider>(bar);
    RectTransform& fill = MakeElement("Fill", &bar.GetSceneObject(), {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
    Add<Image>(fill);
    slider.fillRect = &fill;
    int changes = 0;
    slider.onValueChanged.AddListener([&] { ++changes; });

    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.set);
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.value);
        EXPECT_NEAR(fill.anchorMax.x, c.fillAnchor, 1e-5f);
        EXPECT_NEAR(fill.ScreenRect().size.x, 1000 * c.fillAnchor, 1e-2f);
    }

    slider.minValue = 0;
    slider.maxValue = 1;
    slider.wholeNumbers = false;
    slider.SetValue(0.5f);
    changes = 0;
    slider.SetValue(0.5f);
    EXPECT_EQ(changes, 0);  // no change, no notice
    // A value written straight into the field (a tween, the scenario runner) is brought in line.
    slider.value = 3.f;
    ui::RefreshLayout();
    EXPECT_FLOAT_EQ(slider.value, 1.f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.f);
    EXPECT_EQ(changes, 1);

    // Pressing an interactable slider sets the value under the pointer; a progress bar ignores it.
    events.PointerDown(0, 290, 120);
    events.PointerUp(0, 290, 120);
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-4f);
    slider.SetInteractable(false);
    events.PointerDown(0, 790, 120);
    events.PointerUp(0, 790, 120);
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-4f);

    // A filled image as fill follows the value as its fill amount over the whole area.
    fill.GetComponent<Image>()->type = ImageType::Filled;
    slider.SetValue(0.6f);
    EXPECT_FLOAT_EQ(fill.GetComponent<Image>()->fillAmount, 0.6f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.f) << "revealed, not squeezed";
}

TEST_F(WidgetsTest, ToggleFlipsOnTapAndShowsItsMark) {
    SceneObject* canvas = MakeCanvas("Canvas");
    RectTransform& box = MakeElement("Sound", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0}});
    Add<Image>(box);
    auto& toggle = Add<Toggle>(box);
    RectTransform& mark = MakeElement("Check", &box.GetSceneObject());
    toggle.graphic = &Add<Image>(mark);
    int changes = 0;
    toggle.onValueChanged.AddListener([&] { ++changes; });

    events.PointerDown(0, 50, 50);
    events.PointerUp(0, 50, 50);
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(toggle.graphic->IsEnabled());
    EXPECT_EQ(changes, 1);
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.graphic->IsEnabled());
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgetsTest, GridPlacesChildrenAndFitterGrowsWithRows) {
    SceneObject* canvas = MakeCanvas("Canvas");
    // Content 320 wide, top at y = 1000, pivot at its top.
    RectTransform& list = MakeElement("List", canvas, {{0, 0}, {0, 0}, {0, 1}, {320, 10}, {0, 1000}});
    auto& grid = Add<GridLayoutGroup>(list);
    grid.cellSize = {100, 50};
    grid.spacing = {10, 20};
    grid.padding = {5, 5, 8, 0};
    grid.constraint = layout::Constraint::FixedColumnCount;
    grid.constraintCount = 3;
    Add<ContentSizeFitter>(list);
    RectTransform* items[5];
    for (int i = 0; i < 5; ++i) items[i] = &MakeElement("Item" + std::to_string(i), &list.GetSceneObject());
    items[4]->GetSceneObject().SetActive(false);  // inactive children take no cell

    ui::RefreshLayout();
    EXPECT_NEAR(list.Size().y, 8 + 50 + 20 + 50, 1e-4f);
    ExpectRect(items[0]->ScreenRect(), 5, 1000 - 8 - 50, 100, 50);
    ExpectRect(items[2]->ScreenRect(), 5 + 2 * 110, 1000 - 8 - 50, 100, 50);
    ExpectRect(items[3]->ScreenRect(), 5, 1000 - 8 - 50 - 20 - 50, 100, 50);
    // The top stays put when the fitter grows the content.
    EXPECT_NEAR(list.ScreenRect().position.y + list.ScreenRect().size.y, 1000, 1e-3f);
}

}  // namespace
}  // namespace gulch::test
