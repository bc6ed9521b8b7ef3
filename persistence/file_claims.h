#pragma once
// The game's three file stores share one save folder: the save store's records ("Train.json"),
// SaveSystem's files (the typed preference keys, "<key>.json") and the whole-game data file.
// Two stores writing one file would silently overwrite each other's records, so each file name
// is claimed by the first store that uses it in a run; a second store asking for the same name
// is refused with one log line naming both. The fixed record names of the save store are
// claimed from the start, so they keep their names.
#include <string>
#include <string_view>

namespace gulch {

enum class FileOwner {
    SaveStore,       // a record of the key-value save store
    SaveSystem,      // a SaveSystem file (ZubrelPlayerPrefs keys)
    GameData         // the whole-game data file of DataPersistenceManager
};

const char* FileOwnerName(FileOwner owner);

// True when `fileName` (a plain file name in the save folder) is free or already `owner`'s;
// false, with a log line naming both stores, when another store holds it. `what` names the
// caller's use in that line ("key 'Train'", "identifier 'Train.json'").
bool ClaimSaveFile(std::string_view fileName, FileOwner owner, std::string_view what);

// Forgets every claim but the fixed ones (a new run in tests, ClearData).
void ResetSaveFileClaims();

}  // namespace gulch
