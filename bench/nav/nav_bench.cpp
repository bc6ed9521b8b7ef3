// Crowd update, mesh build and remaining-distance cost on a 100 x 100 m arena
// with 50 box obstacles.
#include "platform/core/log.h"
#include "platform/nav/nav_world.h"

#include "malloc_count.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace gulch::nav {
namespace {

// The fixed seed gives the same obstacles on every call, so runs of one build are comparable.
// Centres stay within 45 m and half sizes within 2.5 m, so even a turned box reaches at most about
// 45 + 3.5 = 48.5 m and stays on the ground.
NavGeometry Arena() {
    NavGeometry g;
    g.AddGroundRect({-50, -50}, {50, 50});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-45.f, 45.f), half(0.5f, 2.5f), turn(0.f, 90.f);
    for (int i = 0; i < 50; ++i) {
        Vec3 h(half(rng), 1.f, half(rng));
        g.AddObstacle(NavBox{{pos(rng), 1.f, pos(rng)}, h, QuatFromEuler({0, turn(rng), 0})});
    }
    return g;
}

// Keeps its own generator, which the constructor and Retarget both draw from, so the destinations
// follow one repeatable sequence.
struct Crowd {
    NavWorld world;
    std::vector<AgentId> agents;
    std::mt19937 rng{11};
    std::uniform_real_distribution<float> pos{-45.f, 45.f};

    Crowd(int count, AvoidanceQuality quality) {
        // The mesh has to exist before agents are placed on it and given destinations.
        world.Build(Arena());
        AgentParams p;
        p.avoidance = quality;
        // Equal to the arrival threshold in Retarget. If this alone were raised, agents could stop
        // farther out than Retarget looks and would never get a new destination.
        p.stoppingDistance = 0.5f;
        for (int i = 0; i < count; ++i) {
            agents.push_back(world.AddAgent({pos(rng), 0, pos(rng)}, p));
            world.SetDestination(agents.back(), {pos(rng), 0, pos(rng)});
        }
        for (int f = 0; f < 30; ++f) world.Update(1.f / 60.f);  // paths computed, agents under way
    }

    // Agents that arrived get a new destination, so the crowd keeps walking.
    void Retarget() {
        // An agent whose path is still pending is skipped, so its destination is not replaced
        // before the path is ready.
        for (AgentId id : agents)
            if (!world.PathPending(id) && world.RemainingDistance(id) <= 0.5f)
                world.SetDestination(id, {pos(rng), 0, pos(rng)});
    }
};

void BM_CrowdUpdate100(benchmark::State& state) {
    // Log output would add to the measured time; it is switched back on at the end for the
    // benchmarks that follow in the same process.
    log::SetEnabled(false);
    Crowd crowd(100, static_cast<AvoidanceQuality>(state.range(0)));
    int frame = 0;
    const long long before = gulch::bench::MallocCalls();
    for (auto _ : state) {
        crowd.world.Update(1.f / 60.f);
        // Once per simulated second. These calls lie inside the timed loop, and their allocations
        // are part of the counter.
        if (++frame % 60 == 0) crowd.Retarget();
    }
    state.counters["allocs/update"] =
        static_cast<double>(gulch::bench::MallocCalls() - before) / static_cast<double>(state.iterations());
    // Indexed by the same argument that is cast to the quality, so the order must follow the
    // enum's values 0 to 3.
    static const char* names[] = {"None", "Low", "Medium", "High"};
    state.SetLabel(names[state.range(0)]);
    log::SetEnabled(true);
}
BENCHMARK(BM_CrowdUpdate100)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_BuildArena(benchmark::State& state) {
    // Generated once outside the loop; each iteration then times the construction, build and
    // destruction of a fresh world.
    const NavGeometry arena = Arena();
    int polygons = 0, bytes = 0;
    for (auto _ : state) {
        NavWorld world;
        benchmark::DoNotOptimize(world.Build(arena));
        polygons = world.Stats().polygons;
        bytes = world.Stats().dataBytes;
    }
    state.counters["polygons"] = polygons;
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_BuildArena)->Unit(benchmark::kMillisecond);

// First query of an agent's remaining distance after an update (the measured
// value is cached until the next update).
void BM_RemainingDistance(benchmark::State& state) {
    Crowd crowd(100, AvoidanceQuality::Low);
    float sum = 0.f;
    for (auto _ : state) {
        // The update discards the cached distances but is not timed. Without it, every iteration
        // after the first would only read the cache.
        state.PauseTiming();
        crowd.world.Update(1.f / 60.f);
        state.ResumeTiming();
        for (AgentId id : crowd.agents) sum += crowd.world.RemainingDistance(id);
    }
    // Uses the sum, so the compiler cannot drop the queries as dead code.
    benchmark::DoNotOptimize(sum);
    // The factor is the crowd size set above, which makes the rate one of single queries; change
    // both together.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_RemainingDistance)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gulch::nav

BENCHMARK_MAIN();
