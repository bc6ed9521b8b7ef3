/*
 * Holds one whole-game record and passes it between the file handler and the components that
 * implement IDataPersistence. Start builds the handler and the component list before it loads, so
 * until then SaveGame has nothing to collect and nowhere to write. LoadGame hands the record out;
 * SaveGame lets each component change the same record, then stores it.
 */
#include "persistence/data_persistence_manager.h"

#include "frame/type_name.h"
#include "persistence/save_system.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace gulch {

GULCH_DEFINE(DataPersistenceManager) {
    t.Order(-10);
    t.Field("fileName", &DataPersistenceManager::fileName);
    t.Field("useEncryption", &DataPersistenceManager::useEncryption);
    t.Field("encryptionKey", &DataPersistenceManager::encryptionKey);
    t.Op("NewGame", &DataPersistenceManager::NewGame);
    t.Op("LoadGame", &DataPersistenceManager::LoadGame);
    t.Op("SaveGame", &DataPersistenceManager::SaveGame);
    t.Op("ClearData", &DataPersistenceManager::ClearData);
}

DataPersistenceManager* DataPersistenceManager::Instance() {
    if (DataPersistenceManager* live = instance_.Get()) return live;
    Engine& engine = Engine::Get();
    // Catches a manager whose Awake has not run yet; without this search a second one would be
    // made beside it.
    if (auto* found = engine.FindObjectOfType<DataPersistenceManager>(true)) return instance_ = found, found;
    SceneObject* holder = engine.CreateObject(fmt::format("{} (Singleton)", TypeFullName<DataPersistenceManager>()));
    engine.DontDestroyOnLoad(holder);
    auto* made = holder->AddComponent<DataPersistenceManager>();
    instance_ = made;
    return made;
}

void DataPersistenceManager::Awake() {
    CachedBehaviour::Awake();
    instance_ = this;
}

void DataPersistenceManager::Start() {
    _dataHandler.emplace(SaveSystem::SaveFolder(), fileName, useEncryption, encryptionKey);
    // The list is filled once, so a component added later gets neither LoadData nor SaveData from
    // here.
    _dataPersistenceObjects.clear();
    Engine::Get().ForEachComponent(false, [this](Component* c) {
        if (dynamic_cast<IDataPersistence*>(c)) _dataPersistenceObjects.emplace_back(c);
        return true;
    });
    LoadGame();
}

void DataPersistenceManager::NewGame() { _gameData = GameData{}; }

void DataPersistenceManager::LoadGame() {
    // No handler yet, no file or an unusable one all lead to NewGame, and the components then
    // still receive LoadData, with default values.
    std::optional<GameData> loaded = _dataHandler ? _dataHandler->Load() : std::nullopt;
    if (loaded) _gameData = *loaded;
    else NewGame();
    for (const Ref<Component>& c : _dataPersistenceObjects)
        if (auto* p = dynamic_cast<IDataPersistence*>(c.Get())) p->LoadData(_gameData);
}

void DataPersistenceManager::SaveGame() {
    for (const Ref<Component>& c : _dataPersistenceObjects)
        if (auto* p = dynamic_cast<IDataPersistence*>(c.Get())) p->SaveData(_gameData);
    if (_dataHandler) _dataHandler->Save(_gameData);
}

void DataPersistenceManager::ClearData() {
    if (auto path = device::SafeJoin(device::DataFolder(), fileName); path && device::FileExists(*path))
        device::DeleteFile(*path);
}

}  // namespace gulch
