#pragma once
// Wall-clock time, for timestamps in logs, analytics lines and file names.
// Game logic never reads it: frame time comes from the engine's step.
#include <cstdint>
#include <string>

namespace gulch::device {

// Milliseconds since 1970-01-01 00:00:00 UTC.
std::int64_t UnixMillis();

// The same instant as text, ISO 8601 in UTC with milliseconds: "2024-05-01T12:34:56.789Z".
std::string TimestampUtc();
std::string TimestampUtc(std::int64_t unixMillis);

}  // namespace gulch::device
