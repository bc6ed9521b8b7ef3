// Destroying and instantiating objects in a live scene: the cost per object must not grow with
// the scene (a bulk destroy was once quadratic through root and sibling list erases). Each
// iteration destroys the 100 oldest objects and instantiates 100 new ones; the frame that
// merges the new behaviours runs outside the timing, so Time / 100 is the cost of one object
// destroyed and one instantiated.
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace gulch {
namespace {

class Ticker : public Behaviour {
    GULCH_OBJECT(Ticker, Behaviour)
};

constexpr int kChurn = 100;

// A small prefab: a root with a behaviour and one child.
SceneObject* MakePrefab(Engine& engine) {
    SceneObject* prefab = engine.CreateTemplate("Crate");
    prefab->AddComponent<Ticker>();
    engine.CreateTemplate("Lid", &prefab->GetTransform());
    return prefab;
}

// `underParent` files the objects as siblings under one holder instead of as roots.
void Churn(benchmark::State& state, bool underParent) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    SceneObject* prefab = MakePrefab(engine);
    Transform* holder = underParent ? &engine.CreateObject("Pile")->GetTransform() : nullptr;
    std::deque<SceneObject*> live;
    for (int i = 0; i < n; ++i) live.push_back(engine.Instantiate(*prefab, holder));
    engine.Step(0.016f);
    for (auto _ : state) {
        for (int i = 0; i < kChurn; ++i) {
            engine.DestroyImmediate(live.front());
            live.pop_front();
        }
        for (int i = 0; i < kChurn; ++i) live.push_back(engine.Instantiate(*prefab, holder));
        state.PauseTiming();
        engine.Step(0.016f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kChurn);
}

void BM_ChurnRoots(benchmark::State& state) { Churn(state, false); }
void BM_ChurnSiblings(benchmark::State& state) { Churn(state, true); }
BENCHMARK(BM_ChurnRoots)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChurnSiblings)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
GULCH_DEFINE(Ticker) {}
}  // namespace gulch

BENCHMARK_MAIN();
