#pragma once
// The key-value save store: each identifier is one file of that exact name in the store's
// folder, holding one JSON value. Writes are atomic (the old or the new record survives any
// crash, never a truncated one). A record that cannot be read counts as missing: it is logged
// once, moved aside as "<id>.corrupt-<n>" and the default is returned. Identifiers that could
// leave the folder (empty, ".", "..", path separators, NUL or control characters) are refused
// with a log line and nothing is read or written, and so are names of the stores' own files.
// Values holding NaN or infinities are refused (JSON would store null). When the data folder
// cannot be used, saving is off: saves fail quietly and loads return the default. Main thread only.
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <string_view>

namespace gulch::save {

enum class Format { Json };

struct Settings {
    Format format = Format::Json;
    // Obfuscation, not security: a keyed XOR scramble that stops casual editing of records.
    bool encrypt = false;
    std::string key;     // the scramble key; needed when encrypt is on
    std::string folder;  // empty: the device's data folder at the time of each call
};

class SaveStore {
public:
    explicit SaveStore(Settings settings = {});

    // Stores the value under the identifier, replacing what was there. False (logged) on failure.
    bool Save(std::string_view identifier, const nlohmann::json& value);

    // The stored value, or `fallback` when the identifier holds nothing or nothing readable.
    nlohmann::json Load(std::string_view identifier, const nlohmann::json& fallback = nullptr);

    // Whether a record file exists under the identifier (readable or not).
    bool Exists(std::string_view identifier) const;

    // Removes the identifier's record; true when it is gone afterwards.
    bool Delete(std::string_view identifier);

    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings) { settings_ = std::move(settings); }

    // The folder the next call will use.
    std::string Folder() const;

private:
    std::string PathOf(std::string_view identifier) const;

    Settings settings_;
    std::set<std::string> cleaned_;        // folders already swept of stale temporary files
    std::set<std::string> reportedBad_;    // records already logged as unreadable
};

// Why an identifier is refused (it could leave the folder, or collides with the stores' own
// files: ".gulch-*", the preference file, "*.corrupt-<n>"), or nullptr when it may be used.
const char* IdentifierProblem(std::string_view identifier);

// The store the game uses; the registry sets its settings at start (JSON, no encryption).
SaveStore& DefaultStore();

// Symmetric keyed scramble: Scramble(Scramble(bytes, key), key) == bytes. Empty key: unchanged.
std::string Scramble(std::string_view bytes, std::string_view key);

}  // namespace gulch::save
