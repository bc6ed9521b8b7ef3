// Cost of the save store's atomic replace: what one raise of the save-data channel costs when
// the town's objects each write a small record.
#include "platform/save/save_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string MakeFolder() {
    // Under the build tree by default: /tmp may be a RAM disk, where fsync costs nothing.
    const char* base = std::getenv("GULCH_BENCH_DIR");
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and not a literal. Each run gets a folder of its own.
    std::string pattern = std::string(base ? base : ".") + "/bench-save-XXXXXX";
    return ::mkdtemp(pattern.data());
}

// Only the folder and the encrypt flag differ between runs, so the plain and scrambled figures can
// be compared.
gulch::save::Settings In(const std::string& folder, bool encrypt) {
    gulch::save::Settings s;
    s.folder = folder;
    s.encrypt = encrypt;
    s.key = "gulchk";
    return s;
}

// The name and the counts depend on i, so the records differ. TotalCount stays within 0 to 16,
// below MaxCount.
nlohmann::json Record(int i) {
    return {{"FileName", "Pile" + std::to_string(i)}, {"TotalCount", i % 17}, {"MaxCount", 20},
            {"ShopItemData", {{{"collectibleType", 3}, {"qty", i}, {"maxQty", 40}}}}};
}

void RunSave(benchmark::State& state, bool encrypt) {
    std::string folder = MakeFolder();
    gulch::save::SaveStore store{In(folder, encrypt)};
    std::vector<std::string> ids;
    std::vector<nlohmann::json> records;
    // Ids and JSON values are built before the loop, so the timing covers Save and not the making
    // of records.
    for (int i = 0; i < 100; ++i) {
        ids.push_back("Pile" + std::to_string(i) + ".json");
        records.push_back(Record(i));
    }
    // One iteration writes all 100 records under the same ids, so from the second pass on each
    // Save replaces an existing record.
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            if (!store.Save(ids[i], records[i])) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * 100);
    std::error_code ec;
    // The error_code overload reports a failed clean-up through ec instead of throwing, and the
    // result is ignored because the measuring is done.
    std::filesystem::remove_all(folder, ec);
}

void BM_Save100Records(benchmark::State& state) { RunSave(state, false); }
void BM_Save100RecordsScrambled(benchmark::State& state) { RunSave(state, true); }

void BM_Load100Records(benchmark::State& state) {
    std::string folder = MakeFolder();
    gulch::save::SaveStore store{In(folder, false)};
    std::vector<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        ids.push_back("Pile" + std::to_string(i) + ".json");
        // The records are written before the loop, so only loading is timed.
        store.Save(ids.back(), Record(i));
    }
    for (auto _ : state)
        for (const std::string& id : ids) benchmark::DoNotOptimize(store.Load(id, nullptr));
    state.SetItemsProcessed(state.iterations() * 100);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

// Wall-clock time is used because waiting for the disk takes hardly any CPU time and would
// otherwise be missing from the result.
BENCHMARK(BM_Save100Records)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save100RecordsScrambled)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load100Records)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
