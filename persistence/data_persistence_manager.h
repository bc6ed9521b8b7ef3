#pragma once
// DataPersistenceManager: hands the whole-game record to every behaviour that takes part in it
// (IDataPersistence). On its first frame (order -10, before ordinary behaviours) it reads the
// record and gives it to them in scene order; SaveGame collects their state and writes it.
#include "frame/cached_behaviour.h"
#include "persistence/file_data_handler.h"

#include <optional>
#include <string>
#include <vector>

namespace gulch {

class DataPersistenceManager : public CachedBehaviour {
    GULCH_OBJECT(DataPersistenceManager, CachedBehaviour)
public:
    std::string fileName = "data.game";  // in the save folder
    bool useEncryption = false;
    // The scrambling key: six lowercase letters; files written with one key read back only with it.
    std::string encryptionKey = FileDataHandler::kDefaultKey;

    GameData _gameData;
    std::optional<FileDataHandler> _dataHandler;
    // Held by reference: one destroyed meanwhile is skipped.
    std::vector<Ref<Component>> _dataPersistenceObjects;

    // The scene's manager; made on a new object kept across loads when there is none.
    static DataPersistenceManager* Instance();

    void NewGame();
    void LoadGame();
    void SaveGame();
    // Deletes the file in the data folder, if there is one.
    void ClearData();

    void Awake() override;
    void Start() override;

private:
    static inline Ref<DataPersistenceManager> instance_;
};

}  // namespace gulch
