#pragma once
// Where the game keeps its files on this device, and the product's name.
#include <string>

namespace gulch::device {

// "Gulch": names the data folder and the checkpoint profile root.
const char* ProductName();

// The persistent data folder, created on demand. Resolution order: the folder given to
// SetDataFolder, else $GULCH_DATA_DIR, else $XDG_DATA_HOME/gulch (absolute values only),
// else $HOME/.local/share/gulch. Environment changes are seen at the next call.
std::string DataFolder();

// Overrides the data folder (the command line's --data-dir); an empty path removes the override.
void SetDataFolder(std::string path);

// Whether the data folder in force can hold files: it exists or could be made, and can be read
// and written. When it cannot (a symlink loop, an over-long name, no permission) the reason is
// logged once per folder and saving is off: the stores answer their defaults and the game plays
// on without keeping progress.
bool DataFolderUsable();
// Why the data folder cannot be used; empty when it can.
std::string DataFolderProblem();

// Claims the data folder for this process with an advisory lock on "<folder>/.gulch-lock",
// held until the process ends, so a second instance cannot interleave its saves with ours.
// False, with a message for the player in `error`, when another process holds it or the folder
// cannot be used. Claiming the same folder again is a no-op.
bool LockDataFolder(std::string& error);

// Files of the stores themselves in the data folder, which no record may be named like.
inline constexpr const char* kPreferencesFileName = "prefs.json";
inline constexpr const char* kLockFileName = ".gulch-lock";

}  // namespace gulch::device
