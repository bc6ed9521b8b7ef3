/*
 * Reads and writes the whole-game record as one JSON file, optionally XORed with a repeating key.
 * Load and Save both pass Claimed before touching the file. Save scrambles after dumping and Load
 * reverses that before parsing, so flag and key must match those the file was written with.
 */
#include "persistence/file_data_handler.h"

#include "persistence/file_claims.h"
#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/device/json_file.h"
#include "platform/reflect/json_record.h"

namespace gulch {

GULCH_DEFINE(GameData) {}

FileDataHandler::FileDataHandler(std::string folder, std::string fileName, bool useEncryption, std::string key)
    : _dataDirPath(std::move(folder)),
      _dataFileName(std::move(fileName)),
      _useEncryption(useEncryption),
      encryptionKey(std::move(key)) {}

// XOR undoes itself, so one method serves both ways: 'A' (65) with key letter 'a' (97) gives 32,
// and 32 with 97 gives 65 again. An empty key returns the bytes unchanged, which also avoids a
// modulo by zero.
std::string FileDataHandler::EncryptDecrypt(std::string_view bytes) const {
    std::string out(bytes);
    if (encryptionKey.empty()) return out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^
                                   static_cast<unsigned char>(encryptionKey[i % encryptionKey.size()]));
    return out;
}

namespace {
bool Claimed(const std::string& fileName) {
    // Checked before the claim, so a refused name does not enter the claim table.
    if (const char* why = device::UnsafeNameReason(fileName)) {
        log::Error("game data: refused file name '{}': {}", device::PrintableName(fileName), why);
        return false;
    }
    return ClaimSaveFile(fileName, FileOwner::GameData, "file '" + fileName + "'");
}
}  // namespace

std::optional<GameData> FileDataHandler::Load() {
    if (!Claimed(_dataFileName)) return std::nullopt;
    std::string path = FullPath();
    if (!device::FileExists(path)) return std::nullopt;
    std::string bytes, error;
    reflect::Json json;
    GameData data;
    // Each step runs only if the one before succeeded, so error keeps the reason of the first
    // failure.
    bool ok = device::ReadFile(path, bytes, device::kMaxJsonBytes);
    if (!ok) error = "it cannot be read or is over the size limit";
    if (ok && _useEncryption) bytes = EncryptDecrypt(bytes);
    if (ok) ok = device::ParseJson(bytes, json, error);
    if (ok) ok = reflect::FromJson(json, data, &error);
    if (ok) return data;
    // Moved away so that the next Save does not write over the damaged file.
    auto moved = device::MoveAside(path);
    log::Error("game data: '{}' is damaged ({}); moved to '{}', starting a new record", path, error,
               moved.value_or("<not moved>"));
    return std::nullopt;
}

bool FileDataHandler::Save(const GameData& data) {
    if (!Claimed(_dataFileName)) return false;
    if (!device::CreateFolder(_dataDirPath)) {
        log::Error("game data: the folder '{}' cannot be made; not saved", _dataDirPath);
        return false;
    }
    std::string bytes = device::DumpJson(reflect::ToJson(data), 4);
    if (_useEncryption) bytes = EncryptDecrypt(bytes);
    // Unchanged content counts as saved; only Failed is an error.
    if (device::WriteFileAtomicIfChanged(FullPath(), bytes) == device::WriteOutcome::Failed) {
        log::Error("game data: '{}' not saved; the previous file is kept", FullPath());
        return false;
    }
    return true;
}

}  // namespace gulch
