#pragma once
// Saving and loading the goods' records in the save store under their
// identifier (base name + the registry's extension). A record that is missing
// or of the wrong shape reads as absent, with one log line for the latter.
#include "frame/manager.h"
#include "platform/core/log.h"
#include "platform/reflect/json_record.h"
#include "platform/save/save_store.h"

#include <string>
#include <string_view>

namespace gulch::goods {

inline std::string Identifier(std::string_view baseName) { return std::string(baseName) + Manager::extension; }

inline bool RecordExists(std::string_view baseName) { return save::DefaultStore().Exists(Identifier(baseName)); }

template <typename T>
bool SaveRecord(std::string_view baseName, const T& record) {
    return save::DefaultStore().Save(Identifier(baseName), reflect::ToJson(record));
}

// Fills `record` from the store; false (record untouched) when nothing usable is stored.
template <typename T>
bool LoadRecord(std::string_view baseName, T& record) {
    const std::string id = Identifier(baseName);
    nlohmann::json j = save::DefaultStore().Load(id);
    if (j.is_null()) return false;
    T loaded = record;
    std::string error;
    if (!reflect::FromJson(j, loaded, &error)) {
        log::Warning("Save record '{}' is damaged ({}); the scene's values are kept", id, error);
        return false;
    }
    record = std::move(loaded);
    return true;
}

}  // namespace gulch::goods
