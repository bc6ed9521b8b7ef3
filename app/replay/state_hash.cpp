/*
 * Boils a running game down to lines of text and folds them into one number, so two runs can be
 * compared by their hashes. StateLines gathers the facts, Fnv folds them, and StateHash joins the
 * two; StartHash adds a line per saved record first, so its value is not comparable with a
 * StateHash. The exact text counts: changing a tag, the rounding or the field order makes hashes
 * stored in earlier recordings stop matching.
 */
#include "app/replay/state_hash.h"

#include "battle/cowboy.h"
#include "commerce/shop.h"
#include "flow/level_controller.h"
#include "goods/collectible_layout.h"
#include "goods/collectible_type.h"
#include "goods/ui_manager.h"
#include "goods/unlockable.h"
#include "player/nav_agent.h"
#include "platform/device/data_folder.h"
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gulch::app {

namespace {

std::string PathOf(const Component& c) { return c.GetSceneObject().GetTransform().Path(); }

// Centimetres: a replay steps the same floats, so a finer grain would also hold; a coarser one
// would hide a real divergence.
long Cm(float v) { return std::lround(static_cast<double>(v) * 100.0); }

std::string Position(const Component& c) {
    const Vec3 p = c.GetSceneObject().GetTransform().Position();
    char buf[96];
    // A position of 1.234, 0, -2.5 becomes "123 0 -250". Three 64-bit values of up to 20
    // characters, two spaces and the terminator fit in 63 bytes.
    std::snprintf(buf, sizeof buf, "%ld %ld %ld", Cm(p.x), Cm(p.y), Cm(p.z));
    return buf;
}

}  // namespace

std::vector<std::string> StateLines(const Engine& engine) {
    std::vector<std::string> lines;
    for (UIManager* ui : engine.FindObjectsOfType<UIManager>(true))
        for (int i = 0; i < ui->CounterCount(); ++i)
            lines.push_back("counter " + std::to_string(i) + " " + std::to_string(ui->Count(i)));
    for (CollectibleLayout* pile : engine.FindObjectsOfType<CollectibleLayout>(true))
        lines.push_back("pile " + PathOf(*pile) + " " + std::to_string(pile->ItemCount()) + "/" +
                        std::to_string(pile->maxCollectibles));
    for (Unlockable* pad : engine.FindObjectsOfType<Unlockable>(true)) {
        std::string line = "pad " + PathOf(*pad) + (pad->isUnlock ? " paid" : " open");
        // Each requirement is written as type number and quantity, so four of type 0 read " 0:4".
        // Renumbering the enum therefore changes the hash.
        for (const RequiredCollectible& r : pad->_UnlockRequirement.RequiredCollectibles)
            line += " " + std::to_string(static_cast<int>(r.CollectibleType)) + ":" + std::to_string(r.Qty);
        lines.push_back(std::move(line));
    }
    for (Shop* shop : engine.FindObjectsOfType<Shop>(true)) {
        std::string line = "shop " + PathOf(*shop);
        // An unlocked item with 3 of 10 in stock reads " 3/10+"; a locked one ends in a minus.
        for (const ShopItem& s : shop->_ShopItems)
            line += " " + std::to_string(s._ShopItemData.qty) + "/" + std::to_string(s._ShopItemData.maxQty) +
                    (s.isUnlock ? "+" : "-");
        lines.push_back(std::move(line));
    }
    for (PlayerController* p : engine.FindObjectsOfType<PlayerController>(true))
        lines.push_back("player " + Position(*p));
    for (NavAgent* a : engine.FindObjectsOfType<NavAgent>(true)) {
        std::string line = "walker " + PathOf(*a) + " " + Position(*a);
        // Cm serves here only to round health to hundredths: 37.5 is written as 3750.
        if (auto* c = dynamic_cast<Cowboy*>(a)) line += " hp " + std::to_string(Cm(c->currentHealth));
        lines.push_back(std::move(line));
    }
    lines.push_back("level " + std::to_string(LevelController::LevelIndex));
    // The order is that of text, so "counter 10" comes before "counter 2"; it only has to be the
    // same in every run.
    std::sort(lines.begin(), lines.end());
    return lines;
}

namespace {

std::uint64_t Fnv(const std::vector<std::string>& lines) {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::string& line : lines) {
        for (char c : line) {
            // Plain char may be signed, and a byte above 127 would then widen with its upper bits
            // set and give a different hash from one platform to another.
            h ^= static_cast<std::uint8_t>(c);
            h *= 1099511628211ull;
        }
        // The newline marks where a line ends, so "ab", "c" and "a", "bc" hash differently.
        h ^= static_cast<std::uint8_t>('\n');
        h *= 1099511628211ull;
    }
    return h;
}

void FolderLines(const std::string& folder, const char* tag, std::vector<std::string>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder that does not exist adds no lines, just like an empty one.
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // Records and settings; the analytics stand-in's event log and the lock are no part of a save.
        if (name.starts_with(".") || !name.ends_with(".json") || !e.is_regular_file(ec)) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out.push_back(std::string(tag) + " " + name + " " + HashText(Fnv({text.str()})));
    }
}

}  // namespace

std::uint64_t StateHash(const Engine& engine) { return Fnv(StateLines(engine)); }

std::uint64_t StartHash(const Engine& engine) {
    std::vector<std::string> lines = StateLines(engine);
    FolderLines(device::DataFolder(), "save", lines);
    FolderLines(device::PreferencesFolder(), "preference", lines);
    // The file lines were appended behind the sorted state lines, and a directory is read in no
    // fixed order.
    std::sort(lines.begin(), lines.end());
    return Fnv(lines);
}

std::string HashText(std::uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace gulch::app
