#pragma once
// Stable 32-bit name hash (FNV-1a), used for animator parameter ids.
#include <cstdint>
#include <string_view>

namespace gulch {
constexpr std::int32_t NameHash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}
}  // namespace gulch
