#pragma once
// PlayerPrefs: the platform preference store as the game uses it (keyed integers, floats and
// texts). Each set is written to disk at once, so a kill right after it loses nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace gulch {

class PlayerPrefs {
public:
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Deletes every key (level index, play count, tutorial, settings).
    static void DeleteAll();
};

}  // namespace gulch
