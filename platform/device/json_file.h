#pragma once
// JSON records on disk: bounded parsing (size and nesting depth are capped, since the parser's
// copies and dumps recurse) and atomic writes. Comments ("//", "/* */") are accepted.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace gulch::device {

inline constexpr std::size_t kMaxJsonBytes = 16u << 20;
inline constexpr int kMaxJsonDepth = 128;

// Parses `text` into `out`. False with a short reason in `error` when it is not JSON,
// is larger than kMaxJsonBytes or nests deeper than kMaxJsonDepth.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);

// Compact JSON text; invalid UTF-8 in strings is replaced, never thrown about.
std::string DumpJson(const nlohmann::json& value, int indent = -1);

enum class JsonRead { Ok, Missing, Corrupt };

// Reads and parses a JSON file. Missing when there is no such file; Corrupt (with `error`)
// when it exists but cannot be read or parsed.
JsonRead ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

// Writes the value's JSON text with WriteFileAtomic.
bool WriteJsonFile(const std::string& path, const nlohmann::json& value, int indent = -1);

}  // namespace gulch::device
