// Per-frame cost of running tweens, each beside a hand-written loop doing the
// same arithmetic on a plain array, and heap allocations in a steady frame.
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "malloc_count.h"

namespace gulch {
namespace {

// The simulated time of one frame. The tween benchmarks pass it to Engine::Step and the raw loops
// add it to elapsed, so both sides advance by the same amount.
constexpr float kDt = 1.f / 60.f;
constexpr float kLong = 1e6f;  // never finishes during a run

// Turns the run into nanoseconds per tween: kIsRate divides the counter by the measured time and
// kInvert flips the result. For example, 100 frames of 10,000 tweens give 1e6 * 1e-9 = 0.001; over
// 5 ms the rate is 0.2, and inverted it reads 5 ns.
void PerTween(benchmark::State& state, std::int64_t n) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A frame with only the tween system: Engine::Step adds a fixed cost per frame.
void BM_FloatTweens(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    tween::Install(engine).Reserve(n);
    std::vector<float> values(n, 0.f);
    // The tweens write into this vector's elements, so it gets its full size beforehand and must
    // not grow while they run. The targets cycle through 1 to 8.
    for (std::size_t i = 0; i < n; ++i) Tween::To(values[i], 1.f + static_cast<float>(i & 7), kLong);
    // One frame ahead of the timed loop keeps the work of the first step after creation out of the
    // result.
    engine.Step(kDt);
    for (auto _ : state) {
        engine.Step(kDt);
        benchmark::DoNotOptimize(values.data());
    }
    PerTween(state, static_cast<std::int64_t>(n));
}

struct RawFloat {
    float* dst;
    float from, delta, elapsed, invDuration;
};

void BM_RawFloatLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n, 0.f);
    std::vector<RawFloat> raw(n);
    // Same start, targets and duration as in BM_FloatTweens; change both together or the two
    // results stop being comparable.
    for (std::size_t i = 0; i < n; ++i) raw[i] = {&values[i], 0.f, 1.f + static_cast<float>(i & 7), 0.f, 1.f / kLong};
    for (auto _ : state) {
        for (RawFloat& r : raw) {
            r.elapsed += kDt;
            const float t = r.elapsed * r.invDuration;
            // With kLong the first frame gives t of about 1.7e-8, so this branch costs a compare
            // but skips no work.
            if (t >= 1.f) continue;
            // Maps 0 to 0, 0.5 to 0.75 and 1 to 1.
            const float e = t * (2.f - t);  // out-quad, the default ease
            *r.dst = r.from + r.delta * e;
        }
        benchmark::DoNotOptimize(values.data());
        // The writes go through r.dst, so the compiler must be made to assume that memory is read;
        // otherwise it could drop or merge the stores of successive frames.
        benchmark::ClobberMemory();
    }
    PerTween(state, static_cast<std::int64_t>(n));
}

void BM_PositionTweens(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    tween::Install(engine).Reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Transform& t = engine.CreateObject("o")->GetTransform();
        Tween::Move(t, Vec3(static_cast<float>(i & 15), 1.f, 2.f), kLong);
    }
    engine.Step(kDt);
    for (auto _ : state) engine.Step(kDt);
    PerTween(state, static_cast<std::int64_t>(n));
}

struct RawMove {
    Transform* t;
    Vec3 from, delta;
    float elapsed, invDuration;
};

void BM_RawPositionLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    std::vector<RawMove> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        Transform& t = engine.CreateObject("o")->GetTransform();
        // The delta equals the tween's target because the start is set to zero here.
        raw[i] = {&t, Vec3(0.f), Vec3(static_cast<float>(i & 15), 1.f, 2.f), 0.f, 1.f / kLong};
    }
    // The engine is not stepped: it is needed for its transforms, and the loop measures the
    // arithmetic plus SetPosition.
    for (auto _ : state) {
        for (RawMove& r : raw) {
            r.elapsed += kDt;
            const float t = r.elapsed * r.invDuration;
            if (t >= 1.f) continue;
            r.t->SetPosition(r.from + r.delta * (t * (2.f - t)));
        }
        benchmark::ClobberMemory();
    }
    PerTween(state, static_cast<std::int64_t>(n));
}

// 10,000 tweens of every common kind, some finishing and being replaced each
// frame as the game does: the frame itself must not touch the heap.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    constexpr int kTweens = 10000;
    Engine engine;
    tween::Install(engine).Reserve(kTweens + 1024);
    std::vector<float> values(kTweens, 0.f);
    std::vector<Transform*> objects;
    for (int i = 0; i < 1000; ++i) objects.push_back(&engine.CreateObject("o")->GetTransform());
    int ticks = 0;
    for (int i = 0; i < kTweens; ++i) {
        // Cases 0 to 4 get 1,000 tweens each and the default gets 5,000. Dividing by ten spreads
        // them over the 1,000 objects: i = 4321 is a jump on object 432, which also carries a move
        // and a rotation.
        switch (i % 10) {
            case 0: Tween::Move(*objects[i / 10], {1, 2, 3}, kLong); break;
            case 1: Tween::LocalJump(*objects[i / 10], {1, 0, 0}, 2.f, 1, kLong); break;
            case 2: Tween::To(values[i], 1.f, kLong).OnUpdate([&ticks] { ++ticks; }); break;
            case 3: Tween::To(values[i], 1.f, 1.f).SetLoops(-1, tween::LoopType::Yoyo).SetId(i); break;
            case 4: Tween::Rotate(*objects[i / 10], {0, 360, 0}, 2.f, tween::RotateMode::FastBeyond360).SetLoops(-1); break;
            default: Tween::To(values[i], 1.f, kLong).SetEase(Ease::OutBack); break;
        }
    }
    // 120 frames are two seconds: two legs of the one-second yoyo and a full turn of the
    // two-second rotation, so loop restarts have happened before counting starts.
    for (int i = 0; i < 120; ++i) engine.Step(kDt);  // warm: lists and pools at their working size
    long frames = 0;
    // Setup and warm-up calls are already in this reading, so the difference taken after the loop
    // leaves them out.
    const long before = bench::MallocCalls();
    for (auto _ : state) {
        engine.Step(kDt);
        ++frames;
    }
    const long allocations = bench::MallocCalls() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["tweens"] = Tween::ActiveCount();
    benchmark::DoNotOptimize(ticks);
}

// Each tween benchmark and its raw loop run at the same sizes so that their ns_per_tween can be
// set side by side.
BENCHMARK(BM_FloatTweens)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RawFloatLoop)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PositionTweens)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RawPositionLoop)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace
}  // namespace gulch

BENCHMARK_MAIN();
