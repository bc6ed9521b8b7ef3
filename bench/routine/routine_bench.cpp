// Resuming suspended routines, beside a raw loop doing the same bookkeeping on
// a plain array, and heap allocations (every malloc-family call) in a steady frame.
#include "platform/routine/routine.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

#include "malloc_count.h"

#include <benchmark/benchmark.h>

namespace gulch {
namespace {

Routine Ticker(long& counter) {
    for (;;) {
        ++counter;
        co_await NextFrame{};
    }
}

class Owner : public Behaviour {
    GULCH_OBJECT(Owner, Behaviour)
};

// One frame pass over N routines each waiting for the next frame.
void BM_ResumeRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scheduler s;
    Scheduler::SetCurrent(&s);
    s.Reserve(n);
    long counter = 0;
    for (int i = 0; i < n; ++i) s.Start(Ticker(counter));
    std::uint64_t frame = 1;
    for (auto _ : state) {
        ++frame;
        s.BeginFrame(frame, frame * 0.016, frame * 0.016);
        s.ResumeFrame();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same bookkeeping without coroutines: check each entry's wait, bump a counter.
void BM_RawLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    struct Entry {
        std::uint64_t suspendFrame;
        std::uint8_t wait;
        long* counter;
    };
    long counter = 0;
    std::vector<Entry> entries(n, Entry{0, 1, &counter});
    std::uint64_t frame = 1;
    for (auto _ : state) {
        ++frame;
        for (auto& e : entries)
            if (e.suspendFrame < frame && e.wait == 1) {
                ++*e.counter;
                e.suspendFrame = frame;
            }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Steps warmed-up frames as the benchmark's loop and reports heap allocations per frame.
void StepCountingAllocations(Engine& engine, benchmark::State& state) {
    for (int i = 0; i < 5; ++i) engine.Step(1.f / 60);
    long before = gulch::bench::MallocCalls();
    long frames = 0;
    for (auto _ : state) {
        engine.Step(1.f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(gulch::bench::MallocCalls() - before) / double(frames ? frames : 1);
}

// Whole engine frames with 10,000 routines owned by behaviours: allocations per steady frame.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    Engine engine;
    engine.Routines().Reserve(10000);
    long counter = 0;
    for (int i = 0; i < 100; ++i) {
        auto* owner = engine.CreateObject("o")->AddComponent<Owner>();
        for (int k = 0; k < 100; ++k) owner->StartRoutine(Ticker(counter));
    }
    StepCountingAllocations(engine, state);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

// The steady frame of the budget: 10,000 tweens and 10,000 routines at once.
void BM_SteadyFrameTweensAndRoutines(benchmark::State& state) {
    Engine engine;
    tween::Install(engine);
    engine.Routines().Reserve(10000);
    long counter = 0;
    std::vector<float> values(10000, 0.f);
    for (int i = 0; i < 100; ++i) {
        auto* o = engine.CreateObject("o");
        auto* owner = o->AddComponent<Owner>();
        for (int k = 0; k < 100; ++k) owner->StartRoutine(Ticker(counter));
    }
    for (float& v : values) Tween::To(v, 1.f, 3600.f).SetLoops(-1, tween::LoopType::Yoyo);
    StepCountingAllocations(engine, state);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SteadyFrameTweensAndRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
GULCH_DEFINE(Owner) {}
}  // namespace gulch

BENCHMARK_MAIN();
