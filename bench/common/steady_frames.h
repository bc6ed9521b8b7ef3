#pragma once
// The loop every town benchmark times: one fixed 60 Hz step per iteration, with the heap calls
// of those steps reported as the "allocs_per_frame" counter. With GULCH_MALLOC_TRACE set, the
// stacks of every allocation in a few steady frames (its value, 5 unless a number) go to standard
// error first.
#include "malloc_count.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace gulch::bench {

inline void TraceSteadyFrames(Engine& engine) {
    if (!MallocTraceRequested()) return;
    const int frames = std::atoi(std::getenv("GULCH_MALLOC_TRACE"));
    TraceMallocs(true);
    for (int i = 0; i < (frames > 0 ? frames : 5); ++i) engine.Step(1.f / 60);
    TraceMallocs(false);
}

inline void StepFramesCountingAllocations(benchmark::State& state, Engine& engine) {
    TraceSteadyFrames(engine);
    long allocations = 0;
    for (auto _ : state) {
        const long before = MallocCalls();
        engine.Step(1.f / 60);
        allocations += MallocCalls() - before;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}

}  // namespace gulch::bench
