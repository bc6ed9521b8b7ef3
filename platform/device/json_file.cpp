#include "platform/device/json_file.h"

#include "platform/device/files.h"

#include <fmt/format.h>

namespace gulch::device {
namespace {

// Deepest bracket nesting outside strings; stops counting once past the cap.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxJsonDepth) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
    if (text.size() > kMaxJsonBytes) {
        error = fmt::format("{} bytes is over the {} byte limit", text.size(), kMaxJsonBytes);
        return false;
    }
    if (NestingDepth(text) > kMaxJsonDepth) {
        error = fmt::format("nested deeper than {} levels", kMaxJsonDepth);
        return false;
    }
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false,
                                                  /*ignore_comments=*/true);
    if (parsed.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::string DumpJson(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonRead ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    if (!FileExists(path)) return JsonRead::Missing;
    std::string text;
    if (!ReadFile(path, text, kMaxJsonBytes)) {
        error = "cannot be read or is over the size limit";
        return JsonRead::Corrupt;
    }
    return ParseJson(text, out, error) ? JsonRead::Ok : JsonRead::Corrupt;
}

bool WriteJsonFile(const std::string& path, const nlohmann::json& value, int indent) {
    return WriteFileAtomic(path, DumpJson(value, indent));
}

}  // namespace gulch::device
