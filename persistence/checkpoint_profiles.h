#pragma once
// CheckPointProfiles: named copies of the whole save folder, a developer's way to keep a state
// of the game and bring it back later. A profile is a folder "<root>/<name>" holding plain
// copies of the files lying directly in the save folder (the save store's records, the typed
// preference keys, the whole-game data file); the preference store lives outside the save
// folder and is not part of a profile.
//
// The root is a subfolder of the save folder itself, so profiles stay in the game's own,
// writable storage; the stores read and clear only the files directly in the save folder,
// never its subfolders, so profiles survive a data clear (which is the point: clear, load).
//
// Every profile name is one plain folder name: empty names, ".", "..", path separators, NUL
// and other control characters are refused before any path is built, so no name reaches
// outside the root (or deletes the files of the folder above it).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gulch {

class CheckPointProfiles {
public:
    // The subfolder of the save folder that holds the profiles.
    static constexpr const char* kRootName = "Checkpoints";

    // "<save folder>/Checkpoints".
    static std::string Root();
    // Creates the root when it is missing; false (logged) when it cannot be made.
    static bool EnsureRoot();

    // Why `name` cannot name a profile ("it is empty", "it names a folder level", ...), or
    // nullptr when it can.
    static const char* RefusedNameReason(std::string_view name);
    // "<root>/<name>", or nothing when the name is refused.
    static std::optional<std::string> PathOf(std::string_view name);
    static bool Exists(std::string_view name);

    // Profile names in the order the root lists them (sorted); folders whose names could not
    // be typed back (control characters) are left out.
    static std::vector<std::string> List();

    // Copies the save folder into a new profile. A file that already exists in the profile is
    // never replaced: the copy ends there and the result is false (saving again under a name
    // is Overwrite's job).
    static bool SaveNew(std::string_view name);
    // Makes an existing profile an exact copy of the save folder: its files are replaced, and
    // files the save folder no longer has are removed. False when the profile does not exist
    // or a file could not be written.
    static bool Overwrite(std::string_view name);
    // Makes the save folder an exact copy of the profile: every file of the profile replaces
    // the save folder's file of that name (atomically, one at a time), then the save folder's
    // files the profile does not hold are removed, so no record of a later state is mixed
    // into the loaded one. False, with the save folder untouched, when the profile is missing
    // or empty; false when a file could not be written (the files before it are replaced).
    static bool Load(std::string_view name);

    // One step of deleting a profile, so a large one is spread over frames: removes one of its
    // files (File), or, when none is left, the empty folder itself (Folder); Done when there is
    // nothing (left) to remove or the name is refused, Failed when a removal failed.
    enum class DeleteStep { File, Folder, Done, Failed };
    static DeleteStep DeleteOne(std::string_view name);
};

}  // namespace gulch
