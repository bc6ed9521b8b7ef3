/*
 * Keeps the level index in the player preferences and turns it into scene changes. Creation reads
 * the index, hides the arenas and schedules the callback replay; the switch to battle shows the
 * arena for that index; a win or an explicit choice stores a new one for the next scene.
 * ValidLevel compares against TotalLevels, so Awake sets the count before it reads the index.
 */
#include "flow/level_controller.h"

#include "flow/game_controller.h"
#include "flow/late_bound.h"
#include "flow/level_manager.h"
#include "frame/audio_manager.h"
#include "frame/constants.h"
#include "frame/manager.h"
#include "persistence/player_prefs.h"
#include "persistence/record_store.h"
#include "platform/core/log.h"
#include "platform/nav/nav_components.h"
#include "platform/tween/tween.h"
#include "player/camera_follow.h"
#include "player/player_controller.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(LevelController) {
    t.Field("allLevels", &LevelController::allLevels);
    t.Field("OnSwitchBattleEvent", &LevelController::OnSwitchBattleEvent);
    t.Field("town", &LevelController::town);
    t.Field("battle", &LevelController::battle);
    t.Field("levelCallbacks", &LevelController::levelCallbacks);
    t.Field("isEventShow", &LevelController::isEventShow);
    t.Field("_navMeshSurface", &LevelController::_navMeshSurface);
    t.Op("SwitchBattle", &LevelController::SwitchBattle);
    t.Op("OnGameFinish", &LevelController::OnGameFinish);
    t.Op("LoadLevel", &LevelController::LoadLevel);
    t.Op("SaveGame", &LevelController::SaveGame);
    t.Op("LoadGame", &LevelController::LoadGame);
    t.Op("BattleStarted", &LevelController::BattleStarted);
    t.Op("GetLevelIndex", &LevelController::GetLevelIndex);
    t.Op("GetTotalLevels", &LevelController::GetTotalLevels);
}

namespace {
std::string RecordId() { return RecordStore::Identifier(SaveNames::LevelController); }
}  // namespace

// The fallback depends on the side of the range: -1 gives 0, 7 with five levels gives 2, and 2
// with two levels gives 1. The test for no levels comes first because the minimum would then be
// -1. The 0 it returns is no usable index, so callers must check for an empty list themselves.
int LevelController::ValidLevel(int index) {
    if (TotalLevels <= 0) return 0;
    if (index >= 0 && index < TotalLevels) return index;
    // A stale stored index, or the wrap to the third level with fewer than three levels.
    int fallback = index < 0 ? 0 : std::min(2, TotalLevels - 1);
    log::Warning("LevelController: level index {} is outside the {} levels present; using {}", index, TotalLevels,
                 fallback);
    return fallback;
}

void LevelController::Awake() {
    CachedBehaviour::Awake();
    TotalLevels = static_cast<int>(allLevels.size());
    LevelIndex = ValidLevel(PlayerPrefs::GetInt(PlayerPrefsKey::LevelIndex, 0));
    for (const Ref<SceneObject>& level : allLevels)
        if (SceneObject* o = level.Get()) o->SetActive(false);
    tween::Tween::DelayedCall(0.2f, [this] { ReplayLevelCallbacks(); }, true).SetTarget(this);
}

void LevelController::ReplayLevelCallbacks() {
    // Levels build on each other: at LevelIndex 2 the lists 0, 1 and 2 run, in that order. The
    // size test allows fewer callback lists than levels.
    for (int i = 0; i <= LevelIndex && i < static_cast<int>(levelCallbacks.size()); ++i)
        levelCallbacks[static_cast<std::size_t>(i)].Invoke();
}

void LevelController::SwitchBattle() {
    // A double tap would save twice, restart the music and skip a tutorial step.
    if (battleStarted_) return;
    battleStarted_ = true;
    SetDeclaredBool(Manager::Find(Manager::Main::BattleController), "isBattle", true);
    // Saved while the town is still shown. Once battleStarted_ is set, RestartLevel skips this
    // full save and relies on the one made here.
    if (GameController* gc = Manager::GameController()) gc->SaveData();
    if (LevelManager* fade = LevelManager::Instance()) {
        // With a fade, ShowBattle runs 1 s later behind the opaque image, while the tutorial and
        // music calls below run at once. Without a LevelManager it runs immediately, ahead of
        // them.
        fade->FadeEffect([this] { ShowBattle(); });
    } else {
        ShowBattle();
    }
    Behaviour* tutorial = FirstBehaviourOfType("Tutorial");
    CallDeclared(tutorial, "ChangeDestination");
    CallDeclared(tutorial, "HideLine");
    if (AudioManager* audio = Manager::AudioManager()) audio->SwitchSound();
}

void LevelController::ShowBattle() {
    if (VoidEvent* e = OnSwitchBattleEvent.Get()) e->Raise();
    if (SceneObject* b = battle.Get()) b->SetActive(true);
    if (SceneObject* t = town.Get()) t->SetActive(false);
    if (!allLevels.empty()) {
        // Checked again because LevelIndex is a public static that other code can write.
        if (SceneObject* level = allLevels[static_cast<std::size_t>(ValidLevel(LevelIndex))].Get()) {
            level->SetActive(true);
            PlaceAtSpawn(*level);
        }
    }
    CallDeclared(FirstBehaviourOfType("PlayerCowboy"), "OnBattleScene");
    // Comes after the town is hidden and the arena shown, so that the mesh is built for the scene
    // as the battle uses it.
    if (NavMeshSurface* surface = _navMeshSurface.Get()) surface->BuildNavMesh();
}

void LevelController::PlaceAtSpawn(SceneObject& level) {
    // The player comes into the arena at its "SpawnPoint", wherever the town's switch zone was.
    Transform* spawn = level.GetTransform().Find("SpawnPoint");
    PlayerController* player = Manager::PlayerController();
    // An arena without a spawn point leaves the player in place. Only the position is taken from
    // the spawn point, not its rotation.
    if (!spawn || !player) return;
    player->GetTransform().SetPosition(spawn->Position());
}

void LevelController::OnGameFinish(bool win) {
    if (!win) return;
    ++LevelIndex;
    // With five levels, winning level 4 gives 5 and then 2. With two levels, winning level 1 gives
    // 2, which ValidLevel turns back into 1, so the last level repeats.
    if (LevelIndex == TotalLevels) LevelIndex = 2;
    LevelIndex = ValidLevel(LevelIndex);
    PlayerPrefs::SetInt(PlayerPrefsKey::LevelIndex, LevelIndex);
}

void LevelController::LoadLevel(int index) {
    LevelIndex = ValidLevel(index);
    // Stored before the restart because the next scene's Awake takes the index from the
    // preferences.
    PlayerPrefs::SetInt(PlayerPrefsKey::LevelIndex, LevelIndex);
    if (LevelManager* manager = LevelManager::Instance()) manager->RestartLevel();
}

void LevelController::SaveGame() { RecordStore::Save(RecordId(), isEventShow); }

void LevelController::LoadGame() {
    if (RecordStore::Exists(RecordId())) MergeStoredList(RecordStore::Load(RecordId(), std::vector<bool>{}), isEventShow);
    if (LevelIndex < 0 || LevelIndex >= static_cast<int>(isEventShow.size())) return;
    if (isEventShow[static_cast<std::size_t>(LevelIndex)]) return;
    // Marked before the target is looked up, so a level without callbacks or a usable target also
    // counts as presented. The mark reaches the record only when SaveGame runs.
    isEventShow[static_cast<std::size_t>(LevelIndex)] = true;
    if (LevelIndex >= static_cast<int>(levelCallbacks.size())) return;
    const CallbackList& list = levelCallbacks[static_cast<std::size_t>(LevelIndex)];
    if (list.entries.empty()) return;
    Object* target = list.entries.front().target.Get();
    SceneObject* object = dynamic_cast<SceneObject*>(target);
    // A callback may be bound to a scene object or to a component; for a component, the object
    // that carries it is the camera's goal.
    if (!object)
        if (auto* component = dynamic_cast<Component*>(target)) object = &component->GetSceneObject();
    CameraFollow* camera = Manager::CameraFollow();
    if (object && camera) camera->GotoTarget(&object->GetTransform());
}

}  // namespace gulch
