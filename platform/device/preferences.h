#pragma once
// The preference store: keyed integers, floats and texts held in memory and written to one
// JSON file on Save(). The file is read lazily, at the first call that needs it; a damaged
// file is moved aside (logged) and the store starts empty. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace gulch::device {

class Preferences {
public:
    // A store kept in `filePath` (its folder is created when saving).
    explicit Preferences(std::string filePath);

    // The stored value, or `fallback` when the key is absent or holds another type.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // Stores the value in memory, replacing any value of the key, whatever its type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file (atomic replace) if anything changed since it was read or last saved.
    // False, with a log line, when the write failed; the values stay in memory.
    bool Save();

    const std::string& FilePath() const { return path_; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    void EnsureLoaded() const;
    template <typename T> const T* Find(std::string_view key) const;
    template <typename T> void Set(std::string_view key, T value);

    std::string path_;
    mutable bool loaded_ = false;
    mutable std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool landing_ = false;   // the last write may still be held by a save batch
    bool swept_ = false;     // stale temporary files of the folder removed
    bool reported_ = false;  // the folder's problem was logged
};

// The game's store, "prefs.json" in PreferencesFolder() (outside the save folder). When that
// folder changes, unsaved changes of the old store are saved there before the new one is opened.
Preferences& Prefs();

}  // namespace gulch::device
