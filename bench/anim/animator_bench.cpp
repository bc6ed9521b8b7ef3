// A crowd of cowboys at 60 fps: every animator gets its Movement float damped
// and one Update per frame, some of them cutting (events) or fading.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/anim/state_machine.h"
#include "platform/anim/controller_json.h"
#include "platform/core/hash.h"

// Counts heap allocations so the steady frame can be shown to make none.
// GCC sees the malloc/free pair behind these replacements as a new/free mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace gulch;
using namespace gulch::anim;

void BM_CowboyCrowdFrame(benchmark::State& state) {
    ControllerResult c = LoadAnimatorController(std::string(GULCH_CONTENT_DIR) + "/animators/cowboy.json");
    if (!c) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<StateMachine> crowd;
    crowd.reserve(count);
    long events = 0;
    for (int i = 0; i < count; ++i) {
        crowd.emplace_back(c.controller);
        crowd.back().SetEventSink([&events](const AnimationEvent&) { ++events; });
        if (i % 4 == 0) {
            crowd.back().Play("Tree");
            crowd.back().SetBool(NameHash("Cutting"), true);
        }
    }
    constexpr float dt = 1.f / 60.f;
    int frame = 0;
    const long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        // Walkers start and stop every second, so transitions and fades keep happening.
        const float target = (frame++ / 60) % 2 ? 1.f : 0.f;
        for (int i = 0; i < count; ++i) {
            StateMachine& a = crowd[i];
            if (i % 4) a.SetFloat(NameHash("Movement"), target, 0.1f, dt);
            a.Update(dt);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_CowboyCrowdFrame)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
