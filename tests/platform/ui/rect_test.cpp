#include "platform/scene/scene_file.h"
#include "ui_fixture.h"

namespace gulch::test {
namespace {

using RectTransformTest = UiTest;

struct RectCase {
    const char* name;
    ElementSpec spec;
    layout::Rect screen;  // on the 1080×1920 reference screen
};

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceRects) {
    const RectCase cases[] = {
        {"centre point", {}, {{490, 910}, {100, 100}}},
        {"top-left corner", {{0, 1}, {0, 1}, {0, 1}, {200, 50}, {10, -20}}, {{10, 1850}, {200, 50}}},
        {"bottom-right corner", {{1, 0}, {1, 0}, {1, 0}, {100, 100}, {-10, 10}}, {{970, 10}, {100, 100}}},
        {"full stretch with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}}, {{20, 20}, {1040, 1880}}},
        {"bottom bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 30}}, {{0, 30}, {1080, 120}}},
    };
    SceneObject* canvas = MakeCanvas("Canvas");
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = MakeElement(c.name, canvas, c.spec);
        ExpectRect(rt.ScreenRect(), c.screen.position.x, c.screen.position.y, c.screen.size.x, c.screen.size.y);
        // The world position of an overlay element is its pivot in screen pixels.
        Vec2 pivotPx = c.screen.position + c.spec.pivot * c.screen.size;
        EXPECT_NEAR(rt.GetTransform().Position().x, pivotPx.x, 1e-3f);
        EXPECT_NEAR(rt.GetTransform().Position().y, pivotPx.y, 1e-3f);
        EXPECT_NEAR(rt.AnchoredPosition().x, c.spec.anchored.x, 1e-3f);
        EXPECT_NEAR(rt.AnchoredPosition().y, c.spec.anchored.y, 1e-3f);
    }
}

TEST_F(RectTransformTest, NestedRectsFollowTheParentsRect) {
    SceneObject* canvas = MakeCanvas("Canvas");
    // A 400×300 panel in the top-right corner, and a child stretched over its left half.
    RectTransform& panel = MakeElement("Panel", canvas, {{1, 1}, {1, 1}, {1, 1}, {400, 300}, {0, 0}});
    RectTransform& half = MakeElement("Half", &panel.GetSceneObject(), {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}});
    ExpectRect(half.Rect(), -400, -300, 200, 300);  // parent space: origin at the panel's top-right pivot
    ExpectRect(half.ScreenRect(), 680, 1620, 200, 300);
    half.GetTransform().SetLocalScale(Vec3(0.5f));
    ExpectRect(half.ScreenRect(), 680, 1620, 100, 150);
}

TEST_F(RectTransformTest, PlacementSurvivesResizeCopiesAndPositionMoves) {
    SceneObject* canvas = MakeCanvas("Canvas");
    RectTransform& corner = MakeElement("Counter", canvas, {{0, 1}, {0, 1}, {0, 1}, {200, 50}, {10, -20}});

    // Half the reference size: everything halves, the element stays in its corner.
    ui::SetScreenSize(540, 960);
    ExpectRect(corner.ScreenRect(), 5, 925, 100, 25);
    EXPECT_NEAR(corner.AnchoredPosition().y, -20, 1e-3f);
    // A wider screen than the reference: the canvas grows sideways, the corner still holds.
    ui::SetScreenSize(2160, 1920);
    ExpectRect(corner.ScreenRect(), 10, 1850, 200, 50);
    ui::SetScreenSize(1080, 1920);

    // A position given before creation (a template) is the anchored position.
    SceneObject* tpl = engine.CreateTemplate("Badge");
    auto* trt = tpl->AddComponent<RectTransform>();
    trt->anchorMin = trt->anchorMax = trt->pivot = Vec2(0, 1);
    trt->sizeDelta = {50, 50};
    tpl->GetTransform().SetLocalPosition({30, -40, 0});
    SceneObject* copy = engine.Instantiate(*tpl, &canvas->GetTransform());
    ExpectRect(copy->GetComponent<RectTransform>()->ScreenRect(), 30, 1830, 50, 50);
    // Copying a live element keeps where it is.
    SceneObject* again = engine.Instantiate(*copy, &canvas->GetTransform());
    ExpectRect(again->GetComponent<RectTransform>()->ScreenRect(), 30, 1830, 50, 50);

    // A move of the transform moves the element on screen by as much, and the layout pass keeps it.
    corner.GetTransform().SetLocalPosition(corner.GetTransform().LocalPosition() + Vec3(5, 0, 0));
    ui::RefreshLayout();
    ExpectRect(corner.ScreenRect(), 15, 1850, 200, 50);
    // Putting an element at a screen point puts its pivot there.
    corner.GetTransform().SetPosition({300, 400, 0});
    ui::RefreshLayout();
    ExpectRect(corner.ScreenRect(), 300, 350, 200, 50);
}

TEST_F(RectTransformTest, SceneFileHudLoadsAnchoredAndBound) {
    const char* hud = R"({"objects": [
      {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 2}, {"type": "CanvasScaler"}],
       "children": [
         {"name": "Coins", "position": [-20, -30, 0],
          "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                          "sizeDelta": [300, 80]},
                         {"type": "Image", "sprite": "coin", "imageType": "Filled", "fillMethod": "Vertical"},
                         {"type": "Button", "onClick": [{"target": "Hud/Panel", "call": "SetActive", "arg": false}]}]},
         {"name": "Panel", "components": [{"type": "Image"}]}
       ]}
    ]})";
    ui::SetScreenSize(540, 960);
    std::string error;
    auto staged = SceneFile::StageText(engine, "hud.json", hud, error);
    ASSERT_NE(staged, nullptr) << error;
    staged->Commit();
    SceneObject* coins = engine.Find("Hud/Coins");
    ASSERT_NE(coins, nullptr);
    ExpectRect(coins->GetComponent<RectTransform>()->ScreenRect(), 380, 905, 150, 40);
    EXPECT_EQ(coins->GetComponent<Image>()->fillMethod, FillMethod::Vertical);
    EXPECT_TRUE(events.PointerDown(0, 450, 920));
    events.PointerUp(0, 450, 920);
    EXPECT_EQ(engine.Find("Hud/Panel"), nullptr);  // the bound call hid it
}

struct ScalerCase {
    Vec2 screen;
    float scale;
};

TEST_F(RectTransformTest, ScalerFitsTheReferenceInsideTheScreen) {
    const ScalerCase cases[] = {{{540, 960}, 0.5f}, {{1080, 1080}, 0.5625f}, {{2160, 1920}, 1.f}, {{1080, 1920}, 1.f}};
    SceneObject* canvas = MakeCanvas("Canvas");
    auto* rt = canvas->GetComponent<RectTransform>();
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(c.screen.x);
        ui::SetScreenSize(c.screen.x, c.screen.y);
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->GetTransform().LocalScale().x, c.scale, 1e-5f);
        // The canvas covers the whole screen.
        ExpectRect(rt->ScreenRect(), 0, 0, c.screen.x, c.screen.y, 1e-2f);
    }
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0;
    EXPECT_NEAR(scaler->ScaleFor({2160, 1920}), 2.f, 1e-5f);
    scaler->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(scaler->ScaleFor({2160, 960}), 1.f, 1e-5f);  // half-way in log space
}

}  // namespace
}  // namespace gulch::test
