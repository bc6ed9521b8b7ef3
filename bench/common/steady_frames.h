#pragma once
// The loop every town benchmark times: one fixed 60 Hz step per iteration, with the heap calls
// of those steps reported as the "allocs_per_frame" counter.
#include "malloc_count.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

namespace gulch::bench {

inline void StepFramesCountingAllocations(benchmark::State& state, Engine& engine) {
    long allocations = 0;
    for (auto _ : state) {
        const long before = MallocCalls();
        engine.Step(1.f / 60);
        allocations += MallocCalls() - before;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}

}  // namespace gulch::bench
