// A HUD-sized UI: 500 elements (panels of an icon, a label and a fill bar
// under canvas groups) on one overlay canvas; building the draw list, the
// layout pass and a hit test, each once per frame in the game.
#include "malloc_count.h"
#include "platform/render/font.h"
#include "platform/render/scene/ui_text_cache.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/screen.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>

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

// A HUD frame as the game runs it: the engine's step (the layout pass runs in
// its late update), the draw list, and the glyphs of every text item placed
// for the overlay. 500 graphics: 100 panels of a backing image, an icon, a
// label and a fill bar, and five inventory grids (a grid layout group sized by
// a content size fitter) of 20 slots, every other slot labelled.
struct HudFrame {
    Engine engine;
    std::unique_ptr<render::Font> font = render::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    std::vector<ui::DrawItem> items;
    UiTextCache texts;
    Text* counter = nullptr;
    int graphics = 0;

    HudFrame() {
        ui::Install(engine);
        ui::SetScreenSize(1080, 1920);
        SceneObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 100; ++i) {
            SceneObject* panel = Element("Panel", canvas, {200, 60}, {float(i % 5) * 210.f, -float(i / 5) * 70.f});
            panel->AddComponent<Image>();
            panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
            panel->AddComponent<Button>();
            Element("Icon", panel, {48, 48}, {6, -6})->AddComponent<Image>()->sprite = "coin";
            auto* label = Element("Label", panel, {140, 40}, {60, -10})->AddComponent<Text>();
            label->text = "12.5K";
            label->alignment = TextAnchor::MiddleLeft;
            if (!counter) counter = label;
            auto* bar = Element("Bar", panel, {140, 8}, {60, -50})->AddComponent<Image>();
            bar->type = ImageType::Filled;
            bar->fillMethod = FillMethod::Horizontal;
            bar->fillAmount = 0.5f;
            graphics += 4;
        }
        for (int g = 0; g < 5; ++g) {
            SceneObject* grid = Element("Inventory", canvas, {1000, 0}, {20, -1450.f - float(g) * 90.f});
            auto* layout = grid->AddComponent<GridLayoutGroup>();
            layout->cellSize = {96, 80};
            layout->spacing = {4, 4};
            grid->AddComponent<ContentSizeFitter>();
            for (int s = 0; s < 20; ++s) {
                SceneObject* slot = Element("Slot", grid, {96, 80}, {0, 0});
                if (s % 2) {
                    auto* count = slot->AddComponent<Text>();
                    count->text = "x" + std::to_string(s);
                    count->alignment = TextAnchor::LowerRight;
                } else {
                    slot->AddComponent<Image>()->sprite = "wood";
                }
                ++graphics;
            }
        }
        ui::RefreshLayout();
        Run();
    }

    SceneObject* Element(const char* name, SceneObject* parent, Vec2 size, Vec2 position) {
        SceneObject* o = engine.CreateObject(name, &parent->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0, 1);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        return o;
    }

    // What the overlay does with the draw list before it reaches the GPU: texts become glyphs.
    void Run() {
        engine.Step(1.f / 60);
        ui::BuildDrawList(engine, items);
        for (const ui::DrawItem& d : items) {
            if (d.kind != ui::DrawKind::Text) continue;
            render::TextStyle style;
            style.size = d.fontSize * d.unitScale;
            benchmark::DoNotOptimize(texts.Glyphs(*font, d.source, 0, d.text, d.rect.position, style).data());
        }
        texts.EndFrame();
    }
};

void ReportFrames(benchmark::State& state, const HudFrame& hud, long allocations, std::uint64_t layoutsBefore) {
    state.counters["graphics"] = double(hud.graphics);
    state.counters["items"] = double(hud.items.size());
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["text_layouts_per_frame"] = double(hud.texts.Layouts() - layoutsBefore) / double(state.iterations());
}

void BM_HudFrame500Unchanged(benchmark::State& state) {
    HudFrame hud;
    if (!hud.font) return state.SkipWithError("no font");
    long allocations = 0;
    const std::uint64_t layoutsBefore = hud.texts.Layouts();
    for (auto _ : state) {
        const long before = bench::MallocCalls();
        hud.Run();
        allocations += bench::MallocCalls() - before;
    }
    ReportFrames(state, hud, allocations, layoutsBefore);
}
BENCHMARK(BM_HudFrame500Unchanged);

// One label shows a frame counter: its text changes every frame, nothing else does.
void BM_HudFrame500Counter(benchmark::State& state) {
    HudFrame hud;
    if (!hud.font) return state.SkipWithError("no font");
    long allocations = 0, frame = 0;
    const std::uint64_t layoutsBefore = hud.texts.Layouts();
    char digits[16];
    for (auto _ : state) {
        const long before = bench::MallocCalls();
        auto end = std::to_chars(digits, digits + sizeof digits, ++frame).ptr;
        hud.counter->text.assign(digits, end);
        hud.Run();
        allocations += bench::MallocCalls() - before;
    }
    ReportFrames(state, hud, allocations, layoutsBefore);
}
BENCHMARK(BM_HudFrame500Counter);

}  // namespace
}  // namespace gulch

BENCHMARK_MAIN();
