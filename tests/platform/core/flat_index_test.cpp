// The flat index against the standard map through a long run of inserts and
// erases on a small key set: collisions, runs that wrap round the array's end
// and erases in the middle of a run all come up, and a wrong backward shift
// loses or invents a key.
#include "platform/core/flat_index.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace gulch {
namespace {

TEST(FlatIndex64, AgreesWithAMapThroughInsertsAndErases) {
    FlatIndex64 index;
    std::unordered_map<std::uint64_t, std::uint32_t> expected;
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::uint64_t> key(1, 300);
    for (std::uint32_t step = 0; step < 200000; ++step) {
        const std::uint64_t k = key(rng) << 32 | (step % 3);  // object ids: index and generation
        if (rng() % 2) {
            auto [value, fresh] = index.TryEmplace(k, step);
            auto [it, inserted] = expected.try_emplace(k, step);
            ASSERT_EQ(fresh, inserted);
            ASSERT_EQ(*value, it->second);
            if (!fresh) *value = it->second = step;
        } else {
            index.Erase(k);
            expected.erase(k);
        }
        if (step % 997 == 0)
            for (std::uint64_t i = 1; i <= 300; ++i)
                for (std::uint64_t g = 0; g < 3; ++g) {
                    const std::uint64_t probe = i << 32 | g;
                    auto it = expected.find(probe);
                    std::uint32_t* found = index.Find(probe);
                    ASSERT_EQ(found != nullptr, it != expected.end()) << step;
                    if (found) {
                        ASSERT_EQ(*found, it->second);
                    }
                }
        ASSERT_EQ(index.Size(), expected.size());
    }
    EXPECT_EQ(index.Find(0), nullptr);
}

}  // namespace
}  // namespace gulch
