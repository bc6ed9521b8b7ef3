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

// Where the preference store keeps its file: never inside the data folder, so clearing or
// copying the save folder (checkpoint profiles) leaves the preferences alone. Resolution
// order: the folder given to SetPreferencesFolder, else $GULCH_PREFS_DIR, else, when a data
// folder was chosen (SetDataFolder or $GULCH_DATA_DIR), its sibling "<data folder>-prefs" (runs
// with their own data folders never share preferences), else $XDG_CONFIG_HOME/gulch
// (absolute values only), else $HOME/.config/gulch. Not created here; saving creates it.
std::string PreferencesFolder();
void SetPreferencesFolder(std::string path);

}  // namespace gulch::device
