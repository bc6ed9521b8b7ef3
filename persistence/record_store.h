#pragma once
// RecordStore: how the game's saving objects reach the key-value save store. An identifier is
// a base name plus the save extension ("Train" -> "Train.json", see Identifier). Each call
// checks that no other store of the save folder holds the identifier's file (file_claims.h);
// a refused identifier saves nothing and loads its default.
//
//   RecordStore::Save(RecordStore::Identifier("Train"), trainData);
//   trainData = RecordStore::Load(RecordStore::Identifier("Train"), trainData);
//   if (RecordStore::Exists(id)) counts = RecordStore::Load(id, counts);
//
// Records are any declared record (GULCH_RECORD), list, number, text or boolean. Writes are
// atomic; a record that does not parse or does not fit its type is logged once, moved aside
// and read as missing.
#include "platform/reflect/json_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace gulch {

class RecordStore {
public:
    // base name + Manager::extension.
    static std::string Identifier(std::string_view baseName);

    template <typename T>
    static bool Save(std::string_view identifier, const T& value) {
        return SaveJson(identifier, reflect::ToJson(value));
    }

    // The stored value, or `defaultValue` when the identifier holds nothing usable. Fields the
    // stored record lacks keep the default's values.
    template <typename T>
    static T Load(std::string_view identifier, const T& defaultValue) {
        reflect::Json json;
        if (!LoadJson(identifier, json)) return defaultValue;
        T loaded = defaultValue;
        std::string error;
        if (reflect::FromJson(json, loaded, &error)) return loaded;
        ReportMismatch(identifier, error);
        return defaultValue;
    }

    static bool Exists(std::string_view identifier);

private:
    static bool SaveJson(std::string_view identifier, const reflect::Json& json);
    static bool LoadJson(std::string_view identifier, reflect::Json& json);
    static void ReportMismatch(std::string_view identifier, const std::string& error);
};

// A stored list laid over the scene's: entry i of `stored` replaces entry i of `scene` for
// every i both have; scene entries past the stored list keep their values and stored entries
// past the scene's list are dropped (the scene decides how many there are).
template <typename T>
void MergeStoredList(const std::vector<T>& stored, std::vector<T>& scene) {
    for (std::size_t i = 0; i < stored.size() && i < scene.size(); ++i) scene[i] = stored[i];
}

}  // namespace gulch
