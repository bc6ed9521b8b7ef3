#pragma once
// The goods' records in the save store, through RecordStore, under their
// identifier (base name + the save extension). A missing, unreadable or
// mismatched record reads as absent (RecordStore logs the latter two).
#include "persistence/record_store.h"

#include <string_view>

namespace gulch::goods {

inline bool RecordExists(std::string_view baseName) { return RecordStore::Exists(RecordStore::Identifier(baseName)); }

template <typename T>
bool SaveRecord(std::string_view baseName, const T& record) {
    return RecordStore::Save(RecordStore::Identifier(baseName), record);
}

// Replaces `record` with the stored one; false (record untouched) when nothing usable is stored.
template <typename T>
bool LoadRecord(std::string_view baseName, T& record) {
    const std::string id = RecordStore::Identifier(baseName);
    if (!RecordStore::Exists(id)) return false;
    record = RecordStore::Load(id, record);
    return true;
}

}  // namespace gulch::goods
