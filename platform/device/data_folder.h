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

}  // namespace gulch::device
