// Loading scene files with many root objects: staging and committing must stay linear in the
// number of objects (a file of 200,000 roots once took 15 s through per-object list erases).
#include "platform/scene/scene_file.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Roots(int n) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < n; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "R)") + std::to_string(i) + R"(", "position": [1, 0, 2]})";
    return text + "]}";
}

void BM_StageAndCommitRoots(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = Roots(n);
    for (auto _ : state) {
        gulch::Engine engine;
        std::string error;
        auto staged = gulch::SceneFile::StageText(engine, "roots.json", text, error, {64u << 20, 64});
        if (!staged) state.SkipWithError(error.c_str());
        else staged->Commit();
        benchmark::DoNotOptimize(engine.ObjectCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_StageAndCommitRoots)->RangeMultiplier(4)->Range(3125, 200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
