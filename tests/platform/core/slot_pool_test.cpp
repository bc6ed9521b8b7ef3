/*
 * Exercises a pool that hands out slot indices and pairs each with a generation. Acquire gives an
 * index, Find needs both numbers to match, and Release changes the generation, so an index kept
 * too long stops resolving even after its slot is taken again.
 */
#include "platform/core/slot_pool.h"

#include <gtest/gtest.h>

namespace gulch {
namespace {

struct Item {
    std::uint32_t generation = 0;
    bool live = false;
    int value = 0;
};

TEST(SlotPool, ReusesReleasedSlotsAndTheirOldIdsGoStale) {
    SlotPool<Item> pool(1);  // slot 0 is never handed out
    const std::uint32_t a = pool.Acquire(), b = pool.Acquire();
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    const std::uint32_t genA = pool[a].generation;
    EXPECT_NE(genA, 0u) << "0 never names an occupant";
    pool[a].value = 7;
    EXPECT_EQ(pool.Find(a, genA)->value, 7);
    EXPECT_EQ(pool.Find(0, 0), nullptr);
    // Slot 0 is refused even with its own current generation, so the index itself is reserved.
    EXPECT_EQ(pool.Find(0, pool[0].generation), nullptr);
    EXPECT_EQ(pool.Find(99, 1), nullptr);
    EXPECT_EQ(pool.LiveCount(), 2u);

    pool.Release(a);
    pool.Release(a);  // twice: nothing more
    EXPECT_EQ(pool.LiveCount(), 1u);
    EXPECT_EQ(pool.Find(a, genA), nullptr);
    const std::uint32_t c = pool.Acquire();
    EXPECT_EQ(c, a) << "the released slot is reused";
    EXPECT_NE(pool[c].generation, genA);
    EXPECT_EQ(pool.Find(a, genA), nullptr) << "an old id does not name the new occupant";
    EXPECT_NE(pool.Find(c, pool[c].generation), nullptr);
    EXPECT_EQ(pool.Size(), 3u);
}

TEST(SlotPool, GenerationsSkipZeroWhenTheyWrap) {
    SlotPool<Item> pool;
    std::uint32_t i = pool.Acquire();
    // One step past 0xFFFFFFFF would be 0, which Find must never match, so the release is expected
    // to land on 1.
    pool[i].generation = 0xFFFFFFFFu;
    pool.Release(i);
    EXPECT_EQ(pool[i].generation, 1u);
    EXPECT_EQ(pool.Acquire(), i);
    EXPECT_EQ(pool.Find(i, 0), nullptr);
}

}  // namespace
}  // namespace gulch
