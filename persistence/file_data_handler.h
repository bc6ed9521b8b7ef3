#pragma once
// FileDataHandler: reads and writes the whole-game record as one file, pretty-printed JSON,
// optionally scrambled with a keyed XOR over its bytes. Writes replace the file atomically; a
// file that cannot be read back is logged once, moved aside and read as missing.
#include "persistence/game_data.h"

#include <optional>
#include <string>
#include <string_view>

namespace gulch {

class FileDataHandler {
public:
    // The scrambling key used unless the manager's setting says otherwise.
    static constexpr const char* kDefaultKey = "cactus";

    std::string _dataDirPath;
    std::string _dataFileName;
    bool _useEncryption = false;
    std::string encryptionKey = kDefaultKey;

    FileDataHandler() = default;
    FileDataHandler(std::string folder, std::string fileName, bool useEncryption, std::string key = kDefaultKey);

    // The stored record, or nothing when there is no file or it cannot be read.
    std::optional<GameData> Load();
    // Writes the record; false (logged) on failure, the old file then untouched.
    bool Save(const GameData& data);

    // Byte i XOR key byte (i mod key length); applying it twice gives the bytes back. Working on
    // bytes keeps every result writable and readable, whatever the text held.
    std::string EncryptDecrypt(std::string_view bytes) const;

    std::string FullPath() const { return _dataDirPath + "/" + _dataFileName; }
};

}  // namespace gulch
