/*
 * Maps a name to one JSON file in the save folder and reads, writes or sets aside that file. The
 * header's SaveData and LoadData convert records and call WriteJson and ReadJson, which both go
 * through PathOf, where the name is checked and its file claimed. Damaged text and records that do
 * not fit their type end in ReportDamaged. The folder path is shared through Folder(); WriteJson
 * does not create the folder, so Init belongs before the first write.
 */
#include "persistence/save_system.h"

#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "platform/device/json_file.h"
#include "platform/device/preferences.h"

#include <set>

namespace gulch {
namespace {

std::optional<std::string>& Folder() {
    static std::optional<std::string> folder;
    return folder;
}

std::string FileNameOf(std::string_view name) { return std::string(name) + ".json"; }

}  // namespace

const std::string& SaveSystem::SaveFolder() {
    auto& folder = Folder();
    if (!folder) folder = device::DataFolder();
    return *folder;
}

// Destroys the cached string, so a reference obtained from SaveFolder() must not be used after
// this call.
void SaveSystem::ResetSaveFolder() { Folder().reset(); }

// The plain name is checked before it becomes part of a path. The claim uses the full file name,
// so "Train" here and RecordStore's "Train.json" compete for the same file.
std::optional<std::string> SaveSystem::PathOf(std::string_view fileName) {
    if (const char* why = device::UnsafeNameReason(fileName)) {
        log::Error("SaveSystem: refused file name '{}': {}", device::PrintableName(fileName), why);
        return std::nullopt;
    }
    std::string file = FileNameOf(fileName);
    if (!ClaimSaveFile(file, FileOwner::SaveSystem, "key '" + device::PrintableName(fileName) + "'"))
        return std::nullopt;
    return SaveFolder() + "/" + file;
}

bool SaveSystem::WriteJson(std::string_view fileName, const reflect::Json& json) {
    std::optional<std::string> path = PathOf(fileName);
    if (!path) return false;
    // The folder is made at start-up (Init) and by ClearData, not by every write.
    if (!device::FolderExists(SaveFolder())) {
        log::Error("SaveSystem: '{}' not saved: the save folder '{}' does not exist", fileName, SaveFolder());
        return false;
    }
    // Any outcome other than Failed counts as saved, so text equal to what the file already holds
    // also gives true.
    if (device::WriteFileAtomicIfChanged(*path, device::DumpJson(json)) == device::WriteOutcome::Failed) {
        log::Error("SaveSystem: '{}' not saved; the previous file is kept", fileName);
        return false;
    }
    return true;
}

std::optional<reflect::Json> SaveSystem::ReadJson(std::string_view fileName) {
    std::optional<std::string> path = PathOf(fileName);
    if (!path) return std::nullopt;
    reflect::Json json;
    std::string error;
    switch (device::ReadJsonFile(*path, json, error)) {
        case device::JsonRead::Ok: return json;
        case device::JsonRead::Missing: return std::nullopt;
        case device::JsonRead::Corrupt: ReportDamaged(fileName, error); return std::nullopt;
    }
    return std::nullopt;
}

void SaveSystem::ReportDamaged(std::string_view fileName, const std::string& reason) {
    // A file that cannot be moved aside would be reported at every read: report it once.
    static std::set<std::string, std::less<>> reported;
    std::string path = SaveFolder() + "/" + FileNameOf(fileName);
    if (reported.count(path)) return;
    std::optional<std::string> moved = device::MoveAside(path);
    log::Error("SaveSystem: file '{}' is damaged ({}); moved to '{}', using the default", FileNameOf(fileName), reason,
               moved.value_or("<not moved>"));
    // Only a failed move puts the path in the set; after a successful move, a new file of the same
    // name that turns out damaged is reported again.
    if (!moved) reported.insert(path);
}

bool SaveSystem::Exists(std::string_view fileName) {
    std::optional<std::string> path = PathOf(fileName);
    return path && device::FileExists(*path);
}

void SaveSystem::Init() {
    const std::string& folder = SaveFolder();
    if (!device::FolderExists(folder) && !device::CreateFolder(folder))
        log::Error("SaveSystem: the save folder '{}' could not be created", folder);
    else
        device::RemoveStaleTempFiles(folder);
}

void SaveSystem::ClearData() {
    log::Info("Data Clear");
    // Preferences are wiped before the folder test, so they go even when the save folder is
    // missing.
    device::Prefs().DeleteAll();
    device::Prefs().Save();
    const std::string& folder = SaveFolder();
    if (!device::FolderExists(folder)) {
        device::CreateFolder(folder);
        return;
    }
    for (const std::string& name : device::ListFiles(folder)) device::DeleteFile(folder + "/" + name);
}

}  // namespace gulch
