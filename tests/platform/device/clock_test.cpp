/*
 * Pins the UTC timestamp text at the epoch, at a later instant and one millisecond before the
 * epoch.
 */
#include "platform/device/clock.h"

#include <gtest/gtest.h>

using namespace gulch::device;

TEST(Clock, TimestampsAreUtcWithMilliseconds) {
    EXPECT_EQ(TimestampUtc(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(TimestampUtc(1714566896789), "2024-05-01T12:34:56.789Z");
    EXPECT_EQ(TimestampUtc(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_GT(UnixMillis(), 1700000000000);
}
