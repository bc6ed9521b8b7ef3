// Whole-scene frames at 1280×720 offscreen through the render system: a town
// (15 buildings, 60 trees, 40 props, 10 characters, particles, UI) and a
// stress scene of 2,000 instanced props. Counters report draw calls and
// instances per frame; the budget is ≤ 40 draw calls for the town, flat as
// props of one kind grow. GULCH_BENCH_SHOT=file.png also writes the town frame.
#include "platform/render/scene/character_renderer.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/offscreen.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/render_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"

#if GULCH_BENCH_HAS_UI
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace gulch {
namespace {

// One size shared by the renderer, the UI screen and the PNG, so that all three agree.
constexpr int kW = 1280, kH = 720;

// Open has to succeed before anything else is used: it sets system, which Report reads without a
// check. After that Town or Mesh fills the engine and Frame advances it.
struct Scene {
    Engine engine;
    RenderSystem* system = nullptr;

    bool Open() {
        render::RendererConfig config;
        config.width = kW;
        config.height = kH;
        // The renderer is passed on without a check of its own. A null system is what tells the
        // caller that set-up failed.
        system = InstallRenderSystem(engine, render::Renderer::Create(config));
        if (!system) return false;
        auto* cam = engine.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->GetTransform().SetPosition({0, 14, -16});
        cam->GetTransform().SetEulerAngles({40, 0, 0});
        return true;
    }

    // Creates one object per call, with the model name doubling as the object's name. Heading
    // turns it about the vertical axis, and the shadow radius is 0 unless the caller gives one.
    MeshRenderer* Mesh(const std::string& model, Vec3 at, float heading = 0, float shadow = 0) {
        auto* o = engine.CreateObject(model);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetEulerAngles({0, heading, 0});
        auto* m = o->AddComponent<MeshRenderer>();
        m->model = model;
        m->shadowRadius = shadow;
        return m;
    }

    void Town() {
        // Nine ground tiles, 24 apart: x is -24, 0 or 24 and z is -12, 12 or 36.
        for (int gx = -1; gx <= 1; ++gx)
            for (int gz = 0; gz <= 2; ++gz) Mesh("ground", {gx * 24.f, 0, gz * 24.f - 12.f});
        const char* buildings[] = {"general_store", "bank", "saloon", "hotel", "sheriff", "stable", "train_station",
                                   "mill", "brewery", "gunsmith"};
        // Fifteen buildings from ten names, so the first five models appear twice.
        for (int i = 0; i < 15; ++i) {
            bool left = i % 2 == 0;
            // Even numbers stand at x = -11 and odd ones at 11 with the opposite heading. i / 2
            // gives both buildings of a pair the same z, so 0 and 1 are at -6, 2 and 3 at 1, and
            // 14 stands alone at 43.
            Mesh(std::string("building/") + buildings[i % 10], {left ? -11.f : 11.f, 0, -6.f + (i / 2) * 7.f},
                 left ? 90.f : -90.f);
        }
        // Five rows of twelve trees, with x from -22 to 22 and z from 34 to 48, each turned
        // differently so the instances do not share one transform.
        for (int i = 0; i < 60; ++i) Mesh("prop/tree", {-22.f + (i % 12) * 4.f, 0, 34.f + (i / 12) * 3.5f}, i * 37.f, 0.9f);
        const char* props[] = {"prop/rock", "prop/fence", "prop/cactus", "prop/barrel", "pad/plus", "item/wood",
                               "item/coin", "money_stack"};
        // Eight models over 40 props gives five of each, laid out in four rows of ten.
        for (int i = 0; i < 40; ++i) Mesh(props[i % 8], {-6.f + (i % 10) * 1.4f, 0, -4.f + (i / 10) * 5.f}, i * 23.f);
        const CharacterRenderer::Kind kinds[] = {CharacterRenderer::Kind::Player, CharacterRenderer::Kind::Customer,
                                                 CharacterRenderer::Kind::Customer, CharacterRenderer::Kind::Helper,
                                                 CharacterRenderer::Kind::Worker};
        // The five-entry table is used twice, which makes two players, four customers, two helpers
        // and two workers. The variant differs for each of the ten.
        for (int i = 0; i < 10; ++i) {
            auto* o = engine.CreateObject("Character");
            o->GetTransform().SetPosition({-4.f + i, 0, 2.f + (i % 3)});
            auto* c = o->AddComponent<CharacterRenderer>();
            c->kind = kinds[i % 5];
            c->variant = i;
        }
        auto* smoke = engine.CreateObject("Smoke")->AddComponent<ParticleSystem>();
        smoke->GetTransform().SetPosition({11, 6, 8});
        smoke->preset = ParticleSystem::Preset::Smoke;
        // Looping is meant to keep the smoke going however many frames the benchmark decides to
        // run. The settings are all made before Play.
        smoke->looping = true;
        smoke->rate = 20;
        smoke->lifetime = 2;
        smoke->Play();
        AddUi();
    }

    // Leaves the scene unchanged when GULCH_BENCH_HAS_UI is off, so draw calls from builds with
    // and without the UI cannot be compared directly.
    void AddUi() {
#if GULCH_BENCH_HAS_UI
        ui::SetScreenSize(kW, kH);
        auto* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        const char* sprites[] = {"coin", "wood", "apple", "beer"};
        for (int i = 0; i < 4; ++i) {
            // Parents are created before their children: the canvas, then a counter under it, then
            // the counter's label.
            auto* o = engine.CreateObject("Counter", &canvas->GetTransform());
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = Vec2(0, 1);
            rt->sizeDelta = Vec2(64, 64);
            // The four counters sit 150 apart, at x = 60, 210, 360 and 510, all with the same
            // offset from the anchor point (0, 1).
            rt->SetAnchoredPosition(Vec2(60.f + i * 150.f, -60.f));
            o->AddComponent<Image>()->sprite = sprites[i];
            auto* label = engine.CreateObject("Label", &o->GetTransform());
            label->AddComponent<RectTransform>()->sizeDelta = Vec2(80, 40);
            label->AddComponent<Text>()->text = "1.2K";
        }
#endif
    }

    // The step is fixed at 1/60 s whatever the frame really took, so a slow machine advances the
    // scene by the same amount per frame as a fast one.
    void Frame() { engine.Step(1.f / 60.f); }
};

// Reports the last frame's statistics, not an average, so at least one Frame must have run before
// it.
void Report(benchmark::State& state, const Scene& s) {
    state.counters["draw_calls"] = s.system->LastStats().drawCalls;
    state.counters["instances"] = s.system->LastStats().instances;
    state.counters["triangles"] = static_cast<double>(s.system->LastStats().triangles);
    state.counters["end_frame_cpu_ms"] = s.system->LastStats().cpuMs;
}

void BM_TownFrame(benchmark::State& state) {
    Scene s;
    if (!s.Open()) return state.SkipWithError("no headless GL context");
    s.Town();
    // One frame runs before the loop to keep first-frame work out of the timing. The optional PNG
    // is written here for the same reason.
    s.Frame();
    if (const char* shot = std::getenv("GULCH_BENCH_SHOT")) RenderOffscreenPng(s.engine, shot, kW, kH);
    for (auto _ : state) s.Frame();
    Report(state, s);
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The town plus N more barrels: draw calls must not move with N.
void BM_TownPlusProps(benchmark::State& state) {
    Scene s;
    if (!s.Open()) return state.SkipWithError("no headless GL context");
    s.Town();
    // Rows of 60 barrels, 1 m apart, going back from z = -10. With N = 2000 the last row is i / 60
    // = 33, at z = -43. Only this one model is added, so a change in draw calls between the
    // arguments comes from the barrel count.
    for (int i = 0; i < state.range(0); ++i) s.Mesh("prop/barrel", {-30.f + (i % 60), 0, -10.f - (i / 60)}, 0, 0.4f);
    for (auto _ : state) s.Frame();
    Report(state, s);
}
BENCHMARK(BM_TownPlusProps)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Stress2000Props(benchmark::State& state) {
    Scene s;
    if (!s.Open()) return state.SkipWithError("no headless GL context");
    const char* kinds[] = {"prop/rock", "prop/barrel", "prop/cactus", "prop/tree"};
    // 500 of each kind, interleaved so that neighbours in submission order differ. The grid has 50
    // columns and 40 rows, with x from -25 to 24 and z from -8 to 38.8.
    for (int i = 0; i < 2000; ++i) s.Mesh(kinds[i % 4], {-25.f + (i % 50), 0, -8.f + (i / 50) * 1.2f}, i * 13.f, 0.5f);
    for (auto _ : state) s.Frame();
    Report(state, s);
}
BENCHMARK(BM_Stress2000Props)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace gulch

BENCHMARK_MAIN();
