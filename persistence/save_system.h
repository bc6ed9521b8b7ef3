#pragma once
// SaveSystem: the game's own small file store. One JSON file per name, "<name>.json", lying
// directly in the save folder (the device's persistent data folder, fixed at first use).
//
// Every write replaces the file atomically: after a crash or a kill the old or the new text is
// there, never half of it. A file that exists but does not parse (or does not fit the record)
// is logged once with its name, moved aside as "<name>.json.corrupt-<n>" and treated as
// missing. A name that is not one plain file name, or whose file another store holds (see
// file_claims.h), is refused with a log line and nothing is read or written.
#include "persistence/file_claims.h"
#include "platform/reflect/json_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace gulch {

class SaveSystem {
public:
    // The save folder; taken from the device the first time it is asked for, then fixed.
    static const std::string& SaveFolder();

    // Writes the record's JSON text to SaveFolder/<fileName>.json, replacing what was there.
    // False (logged) when nothing was written; the old file is then untouched.
    template <typename T>
    static bool SaveData(std::string_view fileName, const T& record) {
        return WriteJson(fileName, reflect::ToJson(record));
    }

    // Reads SaveFolder/<fileName>.json into `record` and returns true; when the file is missing,
    // refused or damaged, `record` becomes T's default and the result is false.
    template <typename T>
    static bool LoadData(std::string_view fileName, T& record) {
        std::optional<reflect::Json> json = ReadJson(fileName);
        if (json) {
            T loaded{};
            std::string error;
            if (reflect::FromJson(*json, loaded, &error)) {
                record = std::move(loaded);
                return true;
            }
            ReportDamaged(fileName, error);
        }
        record = T{};
        return false;
    }

    // Whether SaveFolder/<fileName>.json exists (readable or not).
    static bool Exists(std::string_view fileName);

    // Start-up, before the first scene: creates the save folder when it is missing and clears
    // away the temporary files of writes a crash interrupted.
    static void Init();

    // Logs "Data Clear", deletes every key of the preference store, then creates the save folder
    // if it is missing or else deletes every file directly in it (subfolders are kept).
    static void ClearData();

    // Full path of a name's file, or nothing when the name is refused.
    static std::optional<std::string> PathOf(std::string_view fileName);

    // The next SaveFolder() call takes the device's folder again: a game started on another data
    // folder in the same process (tests, bots).
    static void ResetSaveFolder();

private:
    static bool WriteJson(std::string_view fileName, const reflect::Json& json);
    static std::optional<reflect::Json> ReadJson(std::string_view fileName);
    static void ReportDamaged(std::string_view fileName, const std::string& reason);
};

}  // namespace gulch
