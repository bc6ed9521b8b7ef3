// Component-layer figures: the physics step of a town-sized trigger field with
// walking characters, driven through collider and rigidbody components (to
// compare with bench/physics, which drives the bare world), and the animator
// system's frame update. Heap allocations are counted per iteration.
#include "platform/anim/controller_json.h"
#include "platform/anim/animator_system.h"
#include "platform/physics/physics_system.h"

#include "malloc_count.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace gulch {
namespace {

// Zone origins run from 0 to 93 m on both axes, because 31 * 3 = 93; the ground and the walkers'
// start places are laid out to match this field.
constexpr int kGrid = 32;  // 1,024 trigger zones, 3 m apart
constexpr float kSpacing = 3.f;

// Counts the trigger calls a zone receives, as a building's zone would react.
class ZoneCounter : public Behaviour {
    GULCH_OBJECT(ZoneCounter, Behaviour)
public:
    long enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};
GULCH_DEFINE(ZoneCounter) {}

// The scene shared by both physics benchmarks. The constructor installs physics before it creates
// any object, and walkers keeps plain pointers that Drive uses on every step, so a walker must not
// be destroyed while a benchmark runs.
struct Town {
    Engine engine;
    PhysicsSystem* physics = nullptr;
    std::vector<Rigidbody*> walkers;

    explicit Town(int walkerCount) {
        physics = physics::Install(engine);
        auto* ground = engine.CreateObject("ground");
        // Centred on the field at (48, -0.5, 48): with a height of 1 m its top face lies at y = 0,
        // and 200 m of width reaches from -52 to 148, well past the outermost zones.
        ground->GetTransform().SetPosition(Vec3(kGrid * kSpacing * 0.5f, -0.5f, kGrid * kSpacing * 0.5f));
        ground->AddComponent<BoxCollider>()->size = Vec3(200.f, 1.f, 200.f);
        for (int x = 0; x < kGrid; ++x)
            for (int z = 0; z < kGrid; ++z) {
                auto* o = engine.CreateObject("zone");
                o->SetLayer(8);
                o->GetTransform().SetPosition(Vec3(x * kSpacing, 0.f, z * kSpacing));
                auto* box = o->AddComponent<BoxCollider>();
                // Raised by half its height, the box stands on the ground from y = 0 to 2. At 2 m
                // wide and 3 m apart, neighbouring zones leave a 1 m gap, so walkers keep both
                // entering and leaving zones.
                box->center = Vec3(0.f, 1.f, 0.f);
                box->size = Vec3(2.f);
                box->isTrigger = true;
                o->AddComponent<ZoneCounter>();
            }
        for (int i = 0; i < walkerCount; ++i) {
            auto* o = engine.CreateObject("walker");
            o->SetLayer(9);
            // Ten walkers to a row, 9 m apart, rows 17 m apart. Walker 23 starts at x = 5 + 3 * 9
            // = 32 and z = 5 + 2 * 17 = 39; with 50 walkers the last row is at z = 73, still
            // inside the field.
            o->GetTransform().SetPosition(Vec3(5.f + (i % 10) * 9.f, 0.f, 5.f + (i / 10) * 17.f));
            o->AddComponent<CapsuleCollider>()->center = Vec3(0.f, 1.f, 0.f);
            auto* rb = o->AddComponent<Rigidbody>();
            rb->freezeRotation = true;
            walkers.push_back(rb);
        }
    }

    // Call before each physics step. The heading turns 0.02 rad per step and is offset by one
    // radian per walker; at 0.02 s a step that is 1 rad/s, so 4 m/s gives a circle of about 4 m
    // radius and walkers stay near their start. The vertical speed is overwritten each time, so a
    // fall never builds up.
    void Drive(int step) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            float angle = 0.02f * static_cast<float>(step) + static_cast<float>(i);
            walkers[i]->SetVelocity(Vec3(4.f * std::cos(angle), -9.81f, 4.f * std::sin(angle)));
        }
    }
};

void BM_ComponentPhysicsStep(benchmark::State& state) {
    Town town(static_cast<int>(state.range(0)));
    int step = 0;
    // Two simulated seconds of warm-up, so that first contacts and buffer growth stay out of the
    // figures. The measured loop goes on from the same step, which keeps the headings continuous.
    for (; step < 100; ++step) {
        town.Drive(step);
        town.physics->Simulate(town.engine, 0.02f);
    }
    long allocations = 0;
    for (auto _ : state) {
        town.Drive(step++);
        // Drive is part of the measured time, but its allocations fall outside this window: the
        // counter covers Simulate alone.
        long before = gulch::bench::MallocCalls();
        town.physics->Simulate(town.engine, 0.02f);
        allocations += gulch::bench::MallocCalls() - before;
    }
    // kAvgIterations divides the total by the iteration count, so the raw sum is passed here.
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComponentPhysicsStep)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same town (one physics step per frame at 50 Hz).
void BM_ComponentPhysicsFrame(benchmark::State& state) {
    // The same crowd as the 50-walker step benchmark, so the two times can be compared.
    Town town(50);
    int step = 0;
    for (; step < 100; ++step) {
        town.Drive(step);
        town.engine.Step(0.02f);
    }
    for (auto _ : state) {
        town.Drive(step++);
        town.engine.Step(0.02f);
    }
}
BENCHMARK(BM_ComponentPhysicsFrame)->Unit(benchmark::kMicrosecond);

void BM_AnimatorSystemUpdate(benchmark::State& state) {
    Engine engine;
    AnimatorSystem* system = anim::Install(engine);
    anim::LoadControllerAssets(engine, std::filesystem::path(GULCH_CONTENT_DIR) / "animators");
    // Hashed once here, so that the measured loop sets the parameter without hashing its name.
    const std::int32_t movement = Animator::StringToHash("Movement");
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = engine.CreateObject("cowboy")->AddComponent<Animator>();
        a->controller = "cowboy";
        animators.push_back(a);
    }
    // The system is updated directly, without an engine step, so the frame time is set by hand; it
    // matches the 1/60 s passed to SetFloat below.
    engine.GetTime().deltaTime = 1.f / 60.f;
    for (int i = 0; i < 60; ++i) system->Update(engine);
    long allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The target flips every 90 frames and neighbours get opposite values: at frame 89
        // animator 0 aims at 0 and animator 1 at 1, at frame 90 they swap. This keeps the
        // parameters changing throughout the run.
        for (std::size_t i = 0; i < animators.size(); ++i)
            animators[i]->SetFloat(movement, ((frame / 90 + int(i)) % 2) ? 1.f : 0.f, 0.1f, 1.f / 60.f);
        long before = gulch::bench::MallocCalls();
        system->Update(engine);
        allocations += gulch::bench::MallocCalls() - before;
    }
    state.counters["allocs/update"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnimatorSystemUpdate)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch

BENCHMARK_MAIN();
