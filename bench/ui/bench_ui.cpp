// A HUD-sized UI: 500 elements (panels of an icon, a label and a fill bar
// under canvas groups) on one overlay canvas; building the draw list, the
// layout pass and a hit test, each once per frame in the game.
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/screen.h"

#include <benchmark/benchmark.h>

namespace gulch {
namespace {

struct Hud {
    Engine engine;
    Hud() {
        ui::Install(engine);
        ui::SetScreenSize(1080, 1920);
        SceneObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        // 125 panels × (panel image, icon, label, bar) = 500 graphics.
        for (int i = 0; i < 125; ++i) {
            SceneObject* panel = engine.CreateObject("Panel", &canvas->GetTransform());
            auto* rt = panel->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0, 1);
            rt->sizeDelta = {200, 60};
            rt->SetAnchoredPosition({float(i % 5) * 210.f, -float(i / 5) * 70.f});
            panel->AddComponent<Image>();
            panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
            panel->AddComponent<Button>();
            auto* icon = engine.CreateObject("Icon", &panel->GetTransform())->AddComponent<Image>();
            icon->sprite = "coin";
            auto* label = engine.CreateObject("Label", &panel->GetTransform())->AddComponent<Text>();
            label->text = "12.5K";
            auto* bar = engine.CreateObject("Bar", &panel->GetTransform())->AddComponent<Image>();
            bar->type = ImageType::Filled;
            bar->fillAmount = 0.5f;
        }
        ui::RefreshLayout();
    }
};

void BM_BuildDrawList500(benchmark::State& state) {
    Hud hud;
    std::vector<ui::DrawItem> items;
    for (auto _ : state) {
        ui::BuildDrawList(hud.engine, items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_BuildDrawList500);

void BM_LayoutPass500(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) ui::RefreshLayout();
}
BENCHMARK(BM_LayoutPass500);

void BM_Raycast500(benchmark::State& state) {
    Hud hud;
    float y = 1920;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui::Raycast({500.f, y}));
        y = y > 10 ? y - 7 : 1920;
    }
}
BENCHMARK(BM_Raycast500);

}  // namespace
}  // namespace gulch

BENCHMARK_MAIN();
