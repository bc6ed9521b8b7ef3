#pragma once
// ZubrelPlayerPrefs: typed preference keys kept as SaveSystem files, one per key:
// "<key>.json" holding {"value": ...}. Nothing is cached: every get reads the file and every
// set writes it (atomically). A missing, refused or damaged key reads as its default.
#include "platform/reflect/declare.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gulch {

// The value records of the key files (one field, `value`).
struct ZubrelPrefInt {
    GULCH_RECORD(ZubrelPrefInt)
    ZubrelPrefInt() = default;
    explicit ZubrelPrefInt(std::int32_t v) : value(v) {}
    std::int32_t value = 0;
};
struct ZubrelPrefFloat {
    GULCH_RECORD(ZubrelPrefFloat)
    ZubrelPrefFloat() = default;
    explicit ZubrelPrefFloat(float v) : value(v) {}
    float value = 0.f;
};
struct ZubrelPrefString {
    GULCH_RECORD(ZubrelPrefString)
    ZubrelPrefString() = default;
    explicit ZubrelPrefString(std::string v) : value(std::move(v)) {}
    std::string value;
};
struct ZubrelPrefBool {
    GULCH_RECORD(ZubrelPrefBool)
    ZubrelPrefBool() = default;
    explicit ZubrelPrefBool(bool v) : value(v) {}
    bool value = false;
};

class ZubrelPlayerPrefs {
public:
    using Int = ZubrelPrefInt;
    using Float = ZubrelPrefFloat;
    using String = ZubrelPrefString;
    using Bool = ZubrelPrefBool;

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetBool(std::string_view key, bool value);
};

}  // namespace gulch
