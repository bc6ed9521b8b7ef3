/*
 * Reading goes from an existence check through a size-capped read into the bounded parser; writing
 * goes from a finite-number check through the dump into an atomic replace.
 */
#include "platform/device/json_file.h"

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/device/files.h"

namespace gulch::device {

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
    json::Failure failure;
    if (!json::Parse(text, {kMaxJsonBytes, kMaxJsonDepth}, out, failure)) {
        error = json::LineColumn(text, failure.byte) + ": " + failure.what;
        return false;
    }
    return true;
}

std::string DumpJson(const nlohmann::json& value, int indent) {
    // The default error handler would throw on invalid UTF-8.
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonRead ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    // Checked first because ReadFile also returns false for a missing file, and Preferences moves
    // a Corrupt file aside.
    if (!FileExists(path)) return JsonRead::Missing;
    std::string text;
    if (!ReadFile(path, text, kMaxJsonBytes)) {
        error = "cannot be read or is over the size limit";
        return JsonRead::Corrupt;
    }
    return ParseJson(text, out, error) ? JsonRead::Ok : JsonRead::Corrupt;
}

bool WriteJsonFile(const std::string& path, const nlohmann::json& value, int indent) {
    // The dump would turn NaN or infinity into null, so the value is refused before the old file
    // is touched.
    if (!json::AllFinite(value)) {
        log::Error("device: '{}' not written: it holds a number JSON cannot carry (NaN or infinite)", path);
        return false;
    }
    return WriteFileAtomic(path, DumpJson(value, indent));
}

}  // namespace gulch::device
