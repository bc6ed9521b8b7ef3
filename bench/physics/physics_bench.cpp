// Physics figures: a town-sized trigger field with walking bodies, sphere
// overlaps and long rays through it. Heap allocations are counted per
// iteration to show the steady step does not allocate.
#include "platform/physics/world.h"

#include "malloc_count.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace gulch::physics {
namespace {

constexpr int kGrid = 32;  // 32 x 32 = 1,024 trigger volumes (≥ 1,000), 3 m apart
constexpr float kSpacing = 3.f;

// Holds one world and the ids that belong to it. The ground's id is dropped because no benchmark
// needs it again, while zones and walkers are kept for pushing poses and setting velocities.
struct Town {
    World world;
    std::vector<ColliderId> zones;
    std::vector<BodyId> walkers;

    explicit Town(int walkerCount) {
        ColliderDesc ground;
        ground.shape = Shape::Box(Vec3(0.f), Vec3(200.f, 1.f, 200.f));
        // 32 * 3 * 0.5 = 48, so the ground is centred at x = z = 48. The zone centres run from 0
        // to 31 * 3 = 93 on both axes.
        ground.pose.position = Vec3(kGrid * kSpacing * 0.5f, -0.5f, kGrid * kSpacing * 0.5f);
        world.CreateCollider(ground);
        for (int x = 0; x < kGrid; ++x) {
            for (int z = 0; z < kGrid; ++z) {
                ColliderDesc d;
                d.shape = Shape::Box(Vec3(0.f, 1.f, 0.f), Vec3(2.f));
                d.pose.position = Vec3(x * kSpacing, 0.f, z * kSpacing);
                d.trigger = true;
                d.layer = 8;
                zones.push_back(world.CreateCollider(d));
            }
        }
        for (int i = 0; i < walkerCount; ++i) {
            BodyDesc b;
            b.freezeRotation = true;
            // Ten walkers to a row, 9 m apart, with rows 17 m apart. Walker 49 starts at x = 5 + 9
            // * 9 = 86, z = 5 + 4 * 17 = 73, so up to 50 walkers start inside the field.
            b.pose.position = Vec3(5.f + (i % 10) * 9.f, 0.f, 5.f + (i / 10) * 17.f);
            // The body must exist before its capsule, because the collider's description refers to
            // it by id.
            BodyId body = world.CreateBody(b);
            ColliderDesc d;
            d.shape = Shape::Capsule(Vec3(0.f, 1.f, 0.f), 0.5f, 2.f);
            d.pose.position = b.pose.position;
            d.body = body;
            d.layer = 9;
            world.CreateCollider(d);
            walkers.push_back(body);
        }
    }

    // Each walker circles at 4 m/s, as a character driven by a joystick.
    void Drive(int step) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            // The angle grows 0.02 rad per step of 0.02 s, which is 1 rad/s, so 4 m/s gives a
            // circle of 4 m radius and a lap of about 314 steps. Adding i in radians makes the
            // walkers head different ways at the same step.
            float angle = 0.02f * static_cast<float>(step) + static_cast<float>(i);
            // The downward speed is set to the same value at each call, so it presses the walker
            // towards the ground without building up from step to step.
            world.SetVelocity(walkers[i], Vec3(4.f * std::cos(angle), -9.81f, 4.f * std::sin(angle)));
        }
    }
};

void BM_StepTriggerField(benchmark::State& state) {
    Town town(static_cast<int>(state.range(0)));
    // The counter carries on from the warm-up into the measured loop, so the walkers' headings
    // continue from step 100 without a jump.
    int step = 0;
    for (; step < 100; ++step) {  // settle, fill the pair caches
        town.Drive(step);
        town.world.Step(0.02f);
    }
    long events = 0;
    long allocations = 0;
    for (auto _ : state) {
        town.Drive(step++);
        // Read after Drive, so the allocation figure covers Step alone. The time measured still
        // includes Drive.
        long before = gulch::bench::MallocCalls();
        const auto& e = town.world.Step(0.02f);
        allocations += gulch::bench::MallocCalls() - before;
        events += static_cast<long>(e.size());
        benchmark::DoNotOptimize(e.data());
    }
    // kAvgIterations divides the total by the number of iterations, which turns these sums into
    // figures per step.
    state.counters["events/step"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepTriggerField)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// The binding pushes every collider's pose every step, mostly unchanged.
void BM_StepWithPosePush(benchmark::State& state) {
    Town town(50);
    int step = 0;
    for (; step < 100; ++step) {
        town.Drive(step);
        town.world.Step(0.02f);
    }
    for (auto _ : state) {
        town.Drive(step++);
        // Writes back the pose just read, so all 1,024 zones are pushed without moving. The reads
        // are timed together with the writes, and the ground and the walkers are not pushed.
        for (ColliderId z : town.zones) {
            Pose p = town.world.GetPose(z);
            town.world.SetPose(z, p);
        }
        benchmark::DoNotOptimize(town.world.Step(0.02f).data());
    }
}
BENCHMARK(BM_StepWithPosePush)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Town town(50);
    town.world.Step(0.02f);
    std::vector<ColliderId> out;
    // Reserved before the loop and reused by each query, so growing the result list does not show
    // up in the allocation count.
    out.reserve(256);
    const float radius = static_cast<float>(state.range(0));
    long found = 0, allocations = 0;
    int i = 0;
    for (auto _ : state) {
        // The centre moves on each iteration so that the queries do not all hit the same spot. At
        // i = 14, x = 102.2 wraps at 96 to 6.2 while z = 43.4 has not wrapped yet.
        Vec3 c(std::fmod(i * 7.3f, kGrid * kSpacing), 1.f, std::fmod(i * 3.1f, kGrid * kSpacing));
        ++i;
        long before = gulch::bench::MallocCalls();
        found += static_cast<long>(town.world.OverlapSphere(c, radius, kAllLayers, true, out));
        allocations += gulch::bench::MallocCalls() - before;
    }
    state.counters["hits"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphere)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

// A 120 m ray diagonally across the field at trigger height.
void BM_Raycast(benchmark::State& state) {
    Town town(50);
    town.world.Step(0.02f);
    // Argument 0 casts against solid colliders only, argument 1 lets the ray hit the trigger zones
    // too.
    const bool triggers = state.range(0) != 0;
    const Vec3 origin(-10.f, 1.f, -10.f);
    const Vec3 dir = glm::normalize(Vec3(1.f, 0.f, 1.f));
    long hits = 0;
    for (auto _ : state) {
        // Clearing bit 0 takes one layer out of the mask, while layers 8 (zones) and 9 (walkers)
        // stay in. The world is not stepped inside the loop, so each iteration casts the same ray
        // against the same scene.
        auto hit = town.world.Raycast(origin, dir, 120.f, kAllLayers & ~1u, triggers);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    Town town(50);
    town.world.Step(0.02f);
    std::vector<RaycastHit> hits;
    hits.reserve(256);
    // The ray starts outside the field and covers 120 / sqrt(2), about 85 m, on each axis. It ends
    // near x = z = 75, having run along the diagonal through the zone centres.
    const Vec3 origin(-10.f, 1.f, -10.f);
    const Vec3 dir = glm::normalize(Vec3(1.f, 0.f, 1.f));
    long count = 0;
    for (auto _ : state) count += static_cast<long>(town.world.RaycastAll(origin, dir, 120.f, kAllLayers, true, hits));
    state.counters["hits"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch::physics

BENCHMARK_MAIN();
