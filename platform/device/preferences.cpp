#include "platform/device/preferences.h"

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "platform/device/json_file.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace gulch::device {
namespace {

// File layout: one object per type, so a key's type survives the round trip
// (an integer 3 and a float 3.0 are both the JSON number 3).
constexpr const char* kInts = "ints";
constexpr const char* kFloats = "floats";
constexpr const char* kStrings = "strings";

}  // namespace

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) {}

void Preferences::EnsureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    nlohmann::json root;
    std::string error;
    switch (ReadJsonFile(path_, root, error)) {
        case JsonRead::Missing: return;
        case JsonRead::Ok:
            if (root.is_object()) break;
            error = "not a JSON object";
            [[fallthrough]];
        case JsonRead::Corrupt: {
            auto moved = MoveAside(path_);
            log::Error("prefs: '{}' is damaged ({}); moved to '{}', starting empty", path_, error,
                       moved.value_or("<not moved>"));
            return;
        }
    }
    int skipped = 0;
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = root.find(name);
        return (it != root.end() && it->is_object()) ? &*it : nullptr;
    };
    if (auto* ints = section(kInts))
        for (auto& [k, v] : ints->items()) {
            if (v.is_number_integer() && v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max())
                values_[k] = v.get<std::int32_t>();
            else ++skipped;
        }
    if (auto* floats = section(kFloats))
        for (auto& [k, v] : floats->items()) {
            if (float f = 0; json::ToFloat(v, f)) values_[k] = f;
            else ++skipped;
        }
    if (auto* strings = section(kStrings))
        for (auto& [k, v] : strings->items()) {
            if (v.is_string()) values_[k] = v.get<std::string>();
            else ++skipped;
        }
    if (skipped) log::Warning("prefs: '{}': {} entries of the wrong type were ignored", path_, skipped);
}

template <typename T>
const T* Preferences::Find(std::string_view key) const {
    EnsureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

namespace {
template <typename T>
bool Same(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, float>) return a == b && std::signbit(a) == std::signbit(b);  // -0 is written apart
    else return a == b;
}
}  // namespace

template <typename T>
void Preferences::Set(std::string_view key, T value) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Value(std::move(value)));
    } else {
        // The same value again (a start re-showing what it showed) leaves nothing to write: each
        // set is saved at once, and a rewrite with its sync cost every start a few milliseconds.
        if (const T* old = std::get_if<T>(&it->second); old && Same(*old, value)) return;
        it->second = Value(std::move(value));
    }
    dirty_ = true;
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto* v = Find<std::int32_t>(key);
    return v ? *v : fallback;
}
float Preferences::GetFloat(std::string_view key, float fallback) const {
    const auto* v = Find<float>(key);
    return v ? *v : fallback;
}
std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no infinities or NaN: the file would hold null and lose the key.
        log::Warning("prefs: '{}' set to a non-finite float; stored as 0", key);
        value = 0.f;
    }
    Set(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) const {
    EnsureLoaded();
    return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Preferences::DeleteAll() {
    EnsureLoaded();
    values_.clear();
    dirty_ = true;
}

bool Preferences::Save() {
    EnsureLoaded();
    if (!dirty_) return true;
    nlohmann::json root = {{kInts, nlohmann::json::object()},
                           {kFloats, nlohmann::json::object()},
                           {kStrings, nlohmann::json::object()}};
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<std::int32_t>(&v)) root[kInts][k] = *i;
        else if (auto* f = std::get_if<float>(&v)) root[kFloats][k] = *f;
        else root[kStrings][k] = std::get<std::string>(v);
    }
    std::string folder = ParentFolder(path_);
    // A folder that cannot hold the file (a loop, an over-long name, no permission) is reported
    // once; the values stay in memory and the game plays on.
    if (std::string problem = FolderProblem(folder); !problem.empty()) {
        if (!reported_)
            log::Error("prefs: cannot save '{}' ({}); values kept in memory, preferences will not be kept", path_,
                       problem);
        reported_ = true;
        return false;
    }
    reported_ = false;
    // Each kill during a save leaves a temporary file behind: sweep the ones of ended writers.
    if (!swept_) {
        swept_ = true;
        RemoveStaleTempFiles(folder);
    }
    if (!WriteJsonFile(path_, root, 1)) {
        log::Error("prefs: could not save '{}'; values kept in memory", path_);
        return false;
    }
    dirty_ = false;
    return true;
}

Preferences& Prefs() {
    static std::unique_ptr<Preferences> store;
    std::string path = PreferencesFolder() + "/" + kPreferencesFileName;
    if (!store || store->FilePath() != path) {
        if (store) store->Save();
        store = std::make_unique<Preferences>(std::move(path));
    }
    return *store;
}

}  // namespace gulch::device
