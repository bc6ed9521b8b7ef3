/*
 * Copies files between the save folder and named profile folders, and deletes profiles step by
 * step. Methods that take a name get their folder from PathOf, so a refused name ends there.
 * Overwrite and Load both copy first and remove surplus files afterwards, so a copy that stops
 * causes no deletion.
 */
#include "persistence/checkpoint_profiles.h"

#include "persistence/save_system.h"
#include "platform/core/log.h"
#include "platform/device/files.h"

#include <algorithm>
#include <filesystem>

namespace gulch {
namespace {

namespace fs = std::filesystem;

// symlink_status looks at the link itself instead of following it. The error code overload does
// not throw for a failed lookup; a missing path or an error counts as no link.
bool IsSymlink(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// Removes the files of `folder` whose names are not in `keep` (both sorted name lists).
bool RemoveFilesNotIn(const std::string& folder, const std::vector<std::string>& keep) {
    bool ok = true;
    // The deletion stands left of &&, so one failure makes the result false but does not keep the
    // remaining files from being tried.
    for (const std::string& name : device::ListFiles(folder))
        if (!std::binary_search(keep.begin(), keep.end(), name)) ok = device::DeleteFile(folder + "/" + name) && ok;
    return ok;
}

}  // namespace

std::string CheckPointProfiles::Root() { return SaveSystem::SaveFolder() + "/" + kRootName; }

bool CheckPointProfiles::EnsureRoot() {
    if (device::FolderExists(Root())) return true;
    if (device::CreateFolder(Root())) return true;
    log::Error("CheckPoints: the profile folder '{}' could not be created", Root());
    return false;
}

const char* CheckPointProfiles::RefusedNameReason(std::string_view name) { return device::UnsafeNameReason(name); }

std::optional<std::string> CheckPointProfiles::PathOf(std::string_view name) {
    if (RefusedNameReason(name)) return std::nullopt;
    return Root() + "/" + std::string(name);
}

bool CheckPointProfiles::Exists(std::string_view name) {
    std::optional<std::string> path = PathOf(name);
    return path && device::FolderExists(*path);
}

std::vector<std::string> CheckPointProfiles::List() {
    std::vector<std::string> names;
    for (std::string& name : device::ListFolders(Root()))
        // A link could lead the delete action out of the root; a control character could not
        // be typed back.
        if (!RefusedNameReason(name) && !IsSymlink(Root() + "/" + name)) names.push_back(std::move(name));
    return names;
}

bool CheckPointProfiles::SaveNew(std::string_view name) {
    std::optional<std::string> path = PathOf(name);
    // SaveNew alone makes the root on demand; Overwrite, Load and DeleteOne need a profile that is
    // already there.
    if (!path || !EnsureRoot()) return false;
    device::CopyResult r = device::CopyFolderFiles(SaveSystem::SaveFolder(), *path, device::OnExisting::Stop);
    if (!r.ok)
        log::Warning("CheckPoints: profile '{}' not saved: the copy stopped at '{}'", device::PrintableName(name),
                     r.stoppedAt);
    return r.ok;
}

bool CheckPointProfiles::Overwrite(std::string_view name) {
    std::optional<std::string> path = PathOf(name);
    // A linked profile is refused because the copy and the removal after it would act on the
    // folder the link leads to.
    if (!path || !device::FolderExists(*path) || IsSymlink(*path)) return false;
    const std::string& saves = SaveSystem::SaveFolder();
    device::CopyResult r = device::CopyFolderFiles(saves, *path, device::OnExisting::Replace);
    if (!r.ok) {
        log::Error("CheckPoints: profile '{}' not overwritten: the copy stopped at '{}'", device::PrintableName(name),
                   r.stoppedAt);
        return false;
    }
    // If the profile held a, b and c and the saves hold a and b, c is deleted here.
    return RemoveFilesNotIn(*path, device::ListFiles(saves));
}

bool CheckPointProfiles::Load(std::string_view name) {
    std::optional<std::string> path = PathOf(name);
    if (!path || !device::FolderExists(*path)) {
        log::Error("CheckPoints: no profile '{}' to load", device::PrintableName(name));
        return false;
    }
    // This list also decides at the end which save files stay. With an empty one that removal
    // would delete every file in the save folder, so it is checked before anything is copied.
    std::vector<std::string> files = device::ListFiles(*path);
    if (files.empty()) {
        // Loading nothing would leave today's files in place and look like a load.
        log::Error("CheckPoints: profile '{}' holds no files; nothing loaded", device::PrintableName(name));
        return false;
    }
    const std::string& saves = SaveSystem::SaveFolder();
    device::CopyResult r = device::CopyFolderFiles(*path, saves, device::OnExisting::Replace);
    if (!r.ok) {
        log::Error("CheckPoints: profile '{}' only partly loaded: the copy stopped at '{}'", device::PrintableName(name),
                   r.stoppedAt);
        return false;
    }
    return RemoveFilesNotIn(saves, files);
}

CheckPointProfiles::DeleteStep CheckPointProfiles::DeleteOne(std::string_view name) {
    std::optional<std::string> path = PathOf(name);
    if (!path || !device::FolderExists(*path)) return DeleteStep::Done;
    // The link is removed as a file and its target is not listed, so the files behind it stay. The
    // profile is gone in one step, hence Folder.
    if (IsSymlink(*path)) return device::DeleteFile(*path) ? DeleteStep::Folder : DeleteStep::Failed;
    std::vector<std::string> files = device::ListFiles(*path);
    // A profile of two files takes four calls to report its end: File, File, Folder, then Done,
    // since the folder no longer exists. A caller repeats while it gets File.
    if (!files.empty()) return device::DeleteFile(*path + "/" + files.front()) ? DeleteStep::File : DeleteStep::Failed;
    // Whatever the listing leaves out (a subfolder, a stray temporary file) goes with the folder.
    return device::DeleteFolder(*path) ? DeleteStep::Folder : DeleteStep::Failed;
}

}  // namespace gulch
