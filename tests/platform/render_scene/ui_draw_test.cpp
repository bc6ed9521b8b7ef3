// UI images drawn where the UI model puts them (only with the UI module).
#ifdef GULCH_TEST_HAS_UI
#include "scene_fixture.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace gulch::test {
namespace {

TEST_F(SceneRender, UiImageIsDrawnInItsRect) {
    BuildTown();
    ui::SetScreenSize(kW, kH);
    auto* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* imageObject = engine.CreateObject("Image", &canvasObject->GetTransform());
    auto* rect = imageObject->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = Vec2(0, 0);
    rect->pivot = Vec2(0, 0);
    rect->sizeDelta = Vec2(30, 30);
    rect->SetAnchoredPosition(Vec2(10, 10));
    auto* image = imageObject->AddComponent<Image>();
    image->sprite = "white";
    image->color = Color(0, 0, 1, 1);
    const auto px = Frame();
    // Inside the rect (bottom-left origin): pure blue; outside it: the scene.
    Color32 in = At(px, 25, kH - 1 - 25), out = At(px, 60, kH - 1 - 25);
    EXPECT_GT(in.b, 240);
    EXPECT_LT(in.r, 15);
    EXPECT_FALSE(out.b > 240 && out.r < 15);
}

}  // namespace
}  // namespace gulch::test
#endif
