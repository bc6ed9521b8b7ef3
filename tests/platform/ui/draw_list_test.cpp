/*
 * Builds small UI trees, asks ui::BuildDrawList for the flat list of things to draw, and checks
 * the order, rectangle, fill, text size, colour and opacity of the items. The first four tests
 * change live components and then call BuildDrawList again to see the effect. Each call replaces
 * the contents of the vector, so one vector serves a whole test. The last test leaves the list
 * aside and checks where a world point seen by a camera lands on an overlay canvas.
 */
#include "platform/scene/camera.h"
#include "platform/ui/projection.h"
#include "ui_fixture.h"

namespace gulch::test {
namespace {

using DrawListTest = UiTest;

// The result points into items, so it holds only until the vector is next rebuilt; null means the
// source was not drawn.
const ui::DrawItem* FindItem(const std::vector<ui::DrawItem>& items, const Object& source) {
    for (const auto& d : items)
        if (d.source == source.Id()) return &d;
    return nullptr;
}

TEST_F(DrawListTest, ItemsCarryFillsTextsAndDrawOrder) {
    // Top is created first but sorts at 3, so Back on the later canvas at 0 must still come out
    // first; creation order alone would give a different list.
    SceneObject* top = MakeCanvas("Top", 3);
    SceneObject* bottom = MakeCanvas("Bottom", 0);
    RectTransform& barRt = MakeElement("Bar", top, {{0, 0}, {0, 0}, {0, 0}, {200, 20}, {10, 10}});
    auto& bar = Add<Image>(barRt);
    bar.sprite = "coin";
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillOrigin = 1;
    bar.fillClockwise = false;
    bar.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 1.f);
    bar.SetFillAmount(0.35f);
    RectTransform& labelRt = MakeElement("Label", &barRt.GetSceneObject());
    auto& label = Add<Text>(labelRt);
    label.text = "12K";
    label.fontSize = 40;
    label.alignment = TextAnchor::MiddleCenter;
    RectTransform& backRt = MakeElement("Back", bottom);
    auto& back = Add<Image>(backRt);

    ui::SetScreenSize(540, 960);  // half scale: rects and font scale halve
    std::vector<ui::DrawItem> items;
    ui::BuildDrawList(engine, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].source, back.Id());  // lower sorting order first
    EXPECT_EQ(items[1].source, bar.Id());   // then parents below their children
    EXPECT_EQ(items[2].source, label.Id());

    const ui::DrawItem& b = items[1];
    EXPECT_EQ(b.kind, ui::DrawKind::Image);
    EXPECT_EQ(b.sprite, "coin");
    EXPECT_EQ(b.imageType, ImageType::Filled);
    EXPECT_EQ(b.fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(b.fillAmount, 0.35f);
    EXPECT_EQ(b.fillOrigin, 1);
    EXPECT_FALSE(b.fillClockwise);
    // Bar sits 10 units in from the corner and is 200 by 20; at scale 0.5 that is 5, 5, 100, 10 in
    // pixels.
    ExpectRect(b.rect, 5, 5, 100, 10);
    EXPECT_EQ(b.sortingOrder, 3);
    const ui::DrawItem& t = items[2];
    EXPECT_EQ(t.kind, ui::DrawKind::Text);
    EXPECT_EQ(t.text, "12K");
    // Only the product is checked: 40 canvas units at half scale come to 20 pixels.
    EXPECT_FLOAT_EQ(t.fontSize * t.unitScale, 20.f);
    EXPECT_EQ(t.alignment, TextAnchor::MiddleCenter);

    // Hidden things are left out: an inactive object, a disabled graphic, an empty label.
    label.text.clear();
    back.SetEnabled(false);
    ui::BuildDrawList(engine, items);
    // Bar alone is left, which also shows that the second call drops the three earlier items.
    EXPECT_EQ(items.size(), 1u);
}

// A world canvas scaled to nothing (a popup before it grows in) draws nothing; once
// scaled, its text is sized by that scale, never at one metre per canvas unit.
TEST_F(DrawListTest, WorldCanvasScaledToNothingDrawsNothing) {
    SceneObject* canvas = MakeCanvas("Bubble");
    canvas->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    RectTransform& rootRt = *canvas->AddComponent<RectTransform>();
    rootRt.sizeDelta = {170, 80};
    RectTransform& qtyRt = MakeElement("Qty", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 70}, {0, 0}});
    Add<Text>(qtyRt).text = "x1";
    Add<Image>(MakeElement("Back", canvas));
    std::vector<ui::DrawItem> items;
    // The scale is set on the canvas alone; both children inherit it, so neither has any area left
    // to draw.
    canvas->GetTransform().SetLocalScale(Vec3(0));
    ui::BuildDrawList(engine, items);
    EXPECT_TRUE(items.empty());
    canvas->GetTransform().SetLocalScale(Vec3(0.01f));
    ui::BuildDrawList(engine, items);
    ASSERT_EQ(items.size(), 2u);
    for (const auto& d : items) EXPECT_NEAR(d.unitScale, 0.01f, 1e-5f);
}

TEST_F(DrawListTest, CanvasGroupAlphasMultiplyDownTheTree) {
    SceneObject* canvas = MakeCanvas("Canvas");
    RectTransform& panel = MakeElement("Panel", canvas);
    RectTransform& inner = MakeElement("Inner", &panel.GetSceneObject());
    auto& image = Add<Image>(inner);
    image.color = {1, 0.5f, 1, 0.8f};
    auto* outerGroup = panel.GetSceneObject().AddComponent<CanvasGroup>();
    auto* innerGroup = inner.GetSceneObject().AddComponent<CanvasGroup>();
    outerGroup->alpha = 0.5f;
    innerGroup->alpha = 0.5f;
    std::vector<ui::DrawItem> items;

    ui::BuildDrawList(engine, items);
    ASSERT_EQ(items.size(), 1u);
    // Both groups cover the image: 0.5 * 0.5 = 0.25, times its own alpha of 0.8 gives 0.2. Green
    // stays at 0.5 because groups fade only alpha.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(items[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(ui::EffectiveAlpha(inner.GetSceneObject()), 0.25f);

    // The inner group now cuts off the outer one, leaving 0.8 * 0.5 = 0.4.
    innerGroup->ignoreParentGroups = true;
    ui::BuildDrawList(engine, items);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.8f * 0.5f);
    outerGroup->alpha = 0;  // ignored below the inner group
    ui::BuildDrawList(engine, items);
    EXPECT_EQ(items.size(), 1u);
    innerGroup->alpha = 0;  // fully faded: not drawn
    ui::BuildDrawList(engine, items);
    EXPECT_TRUE(items.empty());
}

TEST_F(DrawListTest, PressedButtonTintsItsGraphic) {
    SceneObject* canvas = MakeCanvas("Canvas");
    RectTransform& rt = MakeElement("Play", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0}});
    auto& image = Add<Image>(rt);
    auto& button = Add<Button>(rt);
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    std::vector<ui::DrawItem> items;
    events.PointerDown(0, 50, 50);
    ui::BuildDrawList(engine, items);
    EXPECT_FLOAT_EQ(FindItem(items, image)->color.r, 0.5f);
    events.PointerUp(0, 50, 50);
    ui::BuildDrawList(engine, items);
    EXPECT_FLOAT_EQ(FindItem(items, image)->color.r, 1.f);
}

TEST_F(DrawListTest, WorldPointProjectsOntoTheOverlay) {
    auto* cam = engine.CreateObject("Camera")->AddComponent<Camera>();
    cam->pixelSize = {540, 960};  // a camera target at half the UI's resolution
    cam->GetTransform().SetPosition({0, 5, -10});
    SceneObject* canvasObj = MakeCanvas("Canvas");
    const Canvas& canvas = *canvasObj->GetComponent<Canvas>();

    // The point is level with the camera and straight ahead, so it lands mid-screen at (540, 960).
    // In the camera's own 540 by 960 pixels the middle is (270, 480), so the result has to be
    // scaled by 2 to fit the UI.
    Vec3 ahead = ui::WorldToCanvasPoint(*cam, canvas, {0, 5, 10});
    EXPECT_NEAR(ahead.x, 540, 1e-2f);
    EXPECT_NEAR(ahead.y, 960, 1e-2f);
    EXPECT_EQ(ahead.z, 0.f);
    Vec3 above = ui::WorldToCanvasPoint(*cam, canvas, {0, 8, 10});
    EXPECT_GT(above.y, 960 + 100);

    // A money image put there sits over the point on screen.
    RectTransform& coin = MakeElement("Money", canvasObj, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {64, 64}, {0, 0}});
    // SetPosition places the pivot, here the middle of a 64 by 64 image, so the rectangle's corner
    // lies 32 left of and below the point although the anchors are at the top-left.
    coin.GetTransform().SetPosition(above);
    layout::Rect r = coin.ScreenRect();
    EXPECT_NEAR(r.position.x + 32, above.x, 1e-2f);
    EXPECT_NEAR(r.position.y + 32, above.y, 1e-2f);
}

}  // namespace
}  // namespace gulch::test
