/*
 * Puts a claim check in front of the key-value save store. The header's templates turn records
 * into JSON and call SaveJson or LoadJson here, which first claim the identifier's file for
 * FileOwner::SaveStore and go on to save::DefaultStore() when the claim holds. A record that
 * parses but does not fit its type comes back through ReportMismatch.
 */
#include "persistence/record_store.h"

#include "frame/manager.h"
#include "persistence/file_claims.h"
#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/save/save_store.h"

namespace gulch {
namespace {
bool Claim(std::string_view identifier) {
    return ClaimSaveFile(identifier, FileOwner::SaveStore, "identifier '" + device::PrintableName(identifier) + "'");
}
}  // namespace

std::string RecordStore::Identifier(std::string_view baseName) { return std::string(baseName) + Manager::extension; }

bool RecordStore::SaveJson(std::string_view identifier, const reflect::Json& json) {
    if (!Claim(identifier)) return false;
    return save::DefaultStore().Save(identifier, json);
}

bool RecordStore::LoadJson(std::string_view identifier, reflect::Json& json) {
    if (!Claim(identifier)) return false;
    // Null stands for "nothing stored", so a record that is a bare JSON null also counts as
    // missing and the caller's default is used.
    json = save::DefaultStore().Load(identifier, nullptr);
    return !json.is_null();
}

bool RecordStore::Exists(std::string_view identifier) {
    return Claim(identifier) && save::DefaultStore().Exists(identifier);
}

void RecordStore::ReportMismatch(std::string_view identifier, const std::string& error) {
    // Moved aside like a record that does not parse, so it is reported once, not at every load.
    std::string path = save::DefaultStore().Folder() + "/" + std::string(identifier);
    auto moved = device::MoveAside(path);
    log::Error("save: record '{}' does not fit its type ({}); moved to '{}', using the default", identifier, error,
               moved.value_or("<not moved>"));
}

}  // namespace gulch
