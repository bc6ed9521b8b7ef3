/*
 * Records which store first asked for each file name during the run. ClaimSaveFile enters the
 * fixed names before its first lookup, and a reset clears the flag with the table, so the next
 * claim enters them again.
 */
#include "persistence/file_claims.h"

#include "platform/core/log.h"

#include <map>

namespace gulch {
namespace {

struct Claim {
    FileOwner owner;
    std::string what;
};

// std::less<> allows a lookup by string_view without building a string.
std::map<std::string, Claim, std::less<>>& Claims() {
    static std::map<std::string, Claim, std::less<>> claims;
    return claims;
}

void ClaimFixed() {
    auto& c = Claims();
    for (const char* id : {"LevelController.json", "UIManager.json", "Train.json", "GameTimer.json"})
        c.emplace(id, Claim{FileOwner::SaveStore, std::string("identifier '") + id + "'"});
}

bool& FixedClaimed() {
    static bool done = false;
    return done;
}

}  // namespace

const char* FileOwnerName(FileOwner owner) {
    switch (owner) {
        case FileOwner::SaveStore: return "the save store";
        case FileOwner::SaveSystem: return "ZubrelPlayerPrefs";
        case FileOwner::GameData: return "the game data file";
    }
    return "?";
}

bool ClaimSaveFile(std::string_view fileName, FileOwner owner, std::string_view what) {
    if (!FixedClaimed()) {
        ClaimFixed();
        FixedClaimed() = true;
    }
    auto& claims = Claims();
    auto it = claims.find(fileName);
    if (it == claims.end()) {
        claims.emplace(std::string(fileName), Claim{owner, std::string(what)});
        return true;
    }
    // A repeated claim succeeds but keeps the first description, so a later refusal names the
    // first use. SaveSystem asking for 'Train.json' is refused, as the save store holds it from
    // the start.
    if (it->second.owner == owner) return true;
    log::Error("save: {} {} refused: its file '{}' belongs to {} ({}); two stores must not share a file", FileOwnerName(owner),
               what, fileName, FileOwnerName(it->second.owner), it->second.what);
    return false;
}

void ResetSaveFileClaims() {
    Claims().clear();
    FixedClaimed() = false;
}

}  // namespace gulch
