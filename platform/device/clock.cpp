/*
 * Reads the system clock as Unix milliseconds and renders such a count as UTC text.
 */
#include "platform/device/clock.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace gulch::device {

std::int64_t UnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string TimestampUtc() { return TimestampUtc(UnixMillis()); }

std::string TimestampUtc(std::int64_t unixMillis) {
    std::int64_t secs = unixMillis / 1000, ms = unixMillis % 1000;
    // Division truncates toward zero, so an instant before 1970 borrows a second: -1 gives secs 0
    // and ms -1, then secs -1 and ms 999.
    if (ms < 0) { ms += 1000; --secs; }
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

}  // namespace gulch::device
