#include "platform/save/save_store.h"

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "platform/device/json_file.h"

#include <cstdint>

namespace gulch::save {
namespace {

// Scrambled records start with this line, so a store whose setting changed can still tell
// plain records from scrambled ones and read both.
constexpr std::string_view kScrambledMagic = "GULCH-SCRAMBLED-1\n";

}  // namespace

std::string Scramble(std::string_view bytes, std::string_view key) {
    std::string out(bytes);
    if (key.empty()) return out;
    // Keystream: xorshift64* seeded with the key's FNV-1a hash, mixed with the key's bytes,
    // so a repeated key does not show through as a repeating pattern.
    std::uint64_t state = 1469598103934665603ull;
    for (char c : key) {
        state ^= static_cast<std::uint8_t>(c);
        state *= 1099511628211ull;
    }
    if (state == 0) state = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < out.size(); ++i) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        std::uint64_t k = state * 2685821657736338717ull;
        out[i] = static_cast<char>(static_cast<std::uint8_t>(out[i]) ^ static_cast<std::uint8_t>(k >> 56) ^
                                   static_cast<std::uint8_t>(key[i % key.size()]));
    }
    return out;
}

SaveStore::SaveStore(Settings settings) : settings_(std::move(settings)) {}

std::string SaveStore::Folder() const {
    return settings_.folder.empty() ? device::DataFolder() : settings_.folder;
}

const char* IdentifierProblem(std::string_view identifier) {
    if (const char* why = device::UnsafeNameReason(identifier)) return why;
    // Records share the folder with the stores' own files: a record of such a name would be
    // swept as a stale temporary file, taken for the lock, or overwrite the preferences.
    if (identifier.starts_with(".gulch-")) return "it is named like the store's own temporary or lock files";
    if (identifier == device::kPreferencesFileName) return "it is the preference file's name";
    if (identifier.find(".corrupt-") != std::string_view::npos) return "it is named like a damaged record moved aside";
    return nullptr;
}

std::string SaveStore::PathOf(std::string_view identifier) const {
    if (IdentifierProblem(identifier)) return {};
    return Folder() + "/" + std::string(identifier);
}

namespace {
void LogRefused(const char* action, std::string_view identifier) {
    log::Error("save: refused to {} identifier '{}': {}; nothing done", action, device::PrintableName(identifier),
               IdentifierProblem(identifier));
}
}  // namespace

bool SaveStore::Save(std::string_view identifier, const nlohmann::json& value) {
    if (IdentifierProblem(identifier)) {
        LogRefused("save", identifier);
        return false;
    }
    // The data folder is looked at (and made) once per record, once per save of many: saving
    // is off when it cannot be used, which was reported once already.
    std::string problem;
    const std::string folder = settings_.folder.empty() ? device::DataFolder(problem) : settings_.folder;
    if (!problem.empty()) return false;
    if (!value.is_discarded() && !json::AllFinite(value)) {
        log::Error("save: '{}' not saved: it holds NaN or an infinite number, which a record cannot carry; the "
                   "previous record is kept",
                   identifier);
        return false;
    }
    if (!settings_.folder.empty() && !device::CreateFolder(folder)) return false;
    const std::string path = folder + "/" + std::string(identifier);
    if (cleaned_.insert(folder).second) device::RemoveStaleTempFiles(folder);

    std::string bytes = device::DumpJson(value);
    if (settings_.encrypt) {
        if (settings_.key.empty()) {
            log::Error("save: '{}' not saved: encryption is on but no key is set", identifier);
            return false;
        }
        bytes = std::string(kScrambledMagic) + Scramble(bytes, settings_.key);
    }
    // Most records of a full save are as this process last wrote or read them: those stay.
    if (device::WriteFileAtomicIfChanged(path, bytes) == device::WriteOutcome::Failed) {
        log::Error("save: '{}' not saved; the previous record is kept", identifier);
        return false;
    }
    reportedBad_.erase(path);
    return true;
}

nlohmann::json SaveStore::Load(std::string_view identifier, const nlohmann::json& fallback) {
    std::string path = PathOf(identifier);
    if (path.empty()) {
        LogRefused("load", identifier);
        return fallback;
    }
    if (!device::FileExists(path)) return fallback;

    std::string bytes, error;
    nlohmann::json value;
    bool ok = device::ReadFile(path, bytes, device::kMaxJsonBytes);
    if (ok) device::NoteFileContent(path, bytes);
    if (!ok) {
        error = "cannot be read or is over the size limit";
    } else {
        std::string_view text = bytes;
        std::string plain;
        if (text.substr(0, kScrambledMagic.size()) == kScrambledMagic) {
            plain = Scramble(text.substr(kScrambledMagic.size()), settings_.key);
            text = plain;
        }
        ok = device::ParseJson(text, value, error);
    }
    if (ok) return value;

    // A record that could not be moved aside would be reported at every load: report it once.
    if (!reportedBad_.count(path)) {
        auto moved = device::MoveAside(path);
        log::Error("save: record '{}' is unreadable ({}); moved to '{}', using the default", identifier, error,
                   moved.value_or("<not moved>"));
        if (!moved) reportedBad_.insert(path);
    }
    return fallback;
}

bool SaveStore::Exists(std::string_view identifier) const {
    std::string path = PathOf(identifier);
    if (path.empty()) {
        LogRefused("check", identifier);
        return false;
    }
    return device::FileExists(path);
}

bool SaveStore::Delete(std::string_view identifier) {
    std::string path = PathOf(identifier);
    if (path.empty()) {
        LogRefused("delete", identifier);
        return false;
    }
    return device::DeleteFile(path);
}

SaveStore& DefaultStore() {
    static SaveStore store;
    return store;
}

}  // namespace gulch::save
