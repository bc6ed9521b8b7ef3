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
// The same, with why it cannot be used (empty when it can) from the same look at it. During
// one WriteBatch (a save of many records) a folder found usable is not looked at again.
std::string DataFolder(std::string& problem);

// Overrides the data folder (the command line's --data-dir); an empty path removes the override.
void SetDataFolder(std::string path);

// Whether the data folder in force can hold files: it exists or could be made, and can be read
// and written. When it cannot (a symlink loop, an over-long name, no permission) the reason is
// logged once per folder and saving is off: the stores answer their defaults and the game plays
// on without keeping progress.
bool DataFolderUsable();
// Why the data folder cannot be used; empty when it can.
std::string DataFolderProblem();

// Why `folder` cannot hold files (it is made when missing), or empty when it can. Quiet: the
// caller reports. Never throws.
std::string FolderProblem(const std::string& folder);

// Claims the data folder for this process with an advisory lock on "<folder>/.gulch-lock",
// held until the process ends, so a second instance cannot interleave its saves with ours.
// False, with a message for the player in `error`, when another process holds it or the folder
// cannot be used. Claiming the same folder again is a no-op.
bool LockDataFolder(std::string& error);

// Where the preference store keeps its file: never inside the data folder, so clearing or
// copying the save folder (checkpoint profiles) leaves the preferences alone. Resolution
// order: the folder given to SetPreferencesFolder, else $GULCH_PREFS_DIR, else, when a data
// folder was chosen (SetDataFolder or $GULCH_DATA_DIR), its sibling "<data folder>-prefs" (runs
// with their own data folders never share preferences), else $XDG_CONFIG_HOME/gulch
// (absolute values only), else $HOME/.config/gulch. Not created here; saving creates it.
std::string PreferencesFolder();
void SetPreferencesFolder(std::string path);

// Names of the stores' own files, which no record may take.
inline constexpr const char* kPreferencesFileName = "prefs.json";
inline constexpr const char* kLockFileName = ".gulch-lock";

}  // namespace gulch::device
