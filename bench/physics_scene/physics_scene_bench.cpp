// The physics system as the game drives it, through components: one physics
// step of the engine (sync of moved transforms, the simulation, trigger
// events) with trigger zones and walking kinematic characters, and the cost
// of bodies resting on the ground.
#include "malloc_count.h"
#include "platform/physics/physics_system.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace gulch {
namespace {

struct Field {
    Engine engine;
    std::vector<Transform*> walkers;
    std::vector<Rigidbody*> crates;

    Field(int zones, int walkers, int resting) {
        physics::Install(engine);
        SceneObject* ground = engine.CreateObject("Ground");
        ground->SetLayer(LayerMask::NameToLayer("Ground"));
        auto* g = ground->AddComponent<BoxCollider>();
        g->size = Vec3(200.f, 1.f, 200.f);
        g->center = Vec3(0.f, -0.5f, 0.f);
        const int trigger = LayerMask::NameToLayer("Trigger");
        for (int i = 0; i < zones; ++i) {
            SceneObject* z = engine.CreateObject("Zone");
            z->SetLayer(trigger);
            z->GetTransform().SetPosition(Vec3(-30.f + 3.f * float(i % 20), 0.f, -22.f + 3.f * float(i / 20)));
            auto* box = z->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = Vec3(2.f, 1.f, 2.f);
            box->center = Vec3(0.f, 0.5f, 0.f);
        }
        const int character = LayerMask::NameToLayer("Character");
        for (int i = 0; i < walkers; ++i) {
            SceneObject* w = engine.CreateObject("Walker");
            w->SetLayer(character);
            auto* c = w->AddComponent<CapsuleCollider>();
            c->radius = 0.4f;
            c->height = 1.8f;
            c->center = Vec3(0.f, 0.9f, 0.f);
            auto* rb = w->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            rb->freezeRotation = true;
            this->walkers.push_back(&w->GetTransform());
        }
        for (int i = 0; i < resting; ++i) {
            SceneObject* b = engine.CreateObject("Crate");
            b->GetTransform().SetPosition(Vec3(-60.f + 1.5f * float(i % 60), 0.5f, 30.f + 1.5f * float(i / 60)));
            b->AddComponent<BoxCollider>();
            crates.push_back(b->AddComponent<Rigidbody>());
        }
        for (int s = 0; s < 200; ++s) Step(s);  // crates settle, pair caches fill
    }

    int Awake() {
        const physics::World& world = engine.GetSystem<PhysicsSystem>()->World();
        int n = 0;
        for (Rigidbody* rb : crates) n += world.IsSleeping(rb->WorldId()) ? 0 : 1;
        return n;
    }

    // Walkers circle at about 3 m/s across the zones, moved by their transforms as agents move them.
    void Step(int s) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const float a = 0.015f * float(s) + float(i);
            const float r = 8.f + float(i % 7) * 3.f;
            walkers[i]->SetPosition(Vec3(r * std::cos(a), 0.f, -5.f + r * std::sin(a)));
        }
        engine.Step(0.02f);
    }
};

void BM_PhysicsStepZonesAndWalkers(benchmark::State& state) {
    Field f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
    int s = 200;
    long allocs = 0;
    for (auto _ : state) {
        const long a0 = bench::MallocCalls();
        f.Step(s++);
        allocs += bench::MallocCalls() - a0;
    }
    state.counters["allocs/step"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_PhysicsStepZonesAndWalkers)->Args({300, 90})->Args({30, 90})->Unit(benchmark::kMicrosecond);

// Resting crates and nothing else moving: what a step costs per resting body
// once the crates sleep.
void BM_PhysicsStepRestingBodies(benchmark::State& state) {
    Field f(0, 0, static_cast<int>(state.range(0)));
    int s = 200;
    for (auto _ : state) f.Step(s++);
    state.counters["bodies"] = double(state.range(0));
    state.counters["awake"] = double(f.Awake());
}
BENCHMARK(BM_PhysicsStepRestingBodies)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same crates kept awake (a speck of downward speed from code every step,
// which the ground takes away again): what resting costs without sleep.
void BM_PhysicsStepRestingBodiesAwake(benchmark::State& state) {
    Field f(0, 0, static_cast<int>(state.range(0)));
    int s = 200;
    for (auto _ : state) {
        for (Rigidbody* rb : f.crates) rb->SetVelocity(Vec3(0.f, -1e-3f, 0.f));
        f.Step(s++);
    }
    state.counters["bodies"] = double(state.range(0));
    state.counters["awake"] = double(f.Awake());
}
BENCHMARK(BM_PhysicsStepRestingBodiesAwake)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch

BENCHMARK_MAIN();
