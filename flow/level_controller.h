#pragma once
// LevelController: the level index and its storage, the replay of the scene callbacks of every
// level reached so far (0.2 s after the scene starts, in level order), the switch from the town
// to the battle, the advance after a won battle, and the once-only presentation of a level's
// new content with a camera flight.
//
// A level is one of the battle setups in `allLevels`; after the last level the game goes on at
// the third (index 2), so levels 0 and 1 are played once.
#include "frame/cached_behaviour.h"
#include "frame/events.h"

#include <vector>

namespace gulch {

class NavMeshSurface;

class LevelController : public CachedBehaviour {
    GULCH_OBJECT(LevelController, CachedBehaviour)
public:
    static inline int LevelIndex = 0;   // current level, 0-based ("LevelIndex")
    static inline int TotalLevels = 0;  // allLevels' length

    std::vector<Ref<SceneObject>> allLevels;    // one battle setup per level, hidden on creation
    Ref<VoidEvent> OnSwitchBattleEvent;         // raised when the battle is shown
    Ref<SceneObject> town;                      // the town's root
    Ref<SceneObject> battle;                    // the battle arena's root
    std::vector<CallbackList> levelCallbacks;   // per level, the scene changes of reaching it
    std::vector<bool> isEventShow;              // per level, its new content was presented; saved
    Ref<NavMeshSurface> _navMeshSurface;        // rebuilt when the battle is shown

    // Town to battle: saves, fades, shows the current level's arena, switches the music.
    // A second call in the same scene does nothing.
    void SwitchBattle();
    // Bound to the game controller's result channel: a win advances the level.
    void OnGameFinish(bool win);
    // Chooses a level (stored, so it survives the reload) and restarts the scene.
    void LoadLevel(int index);
    // Writes isEventShow to its record.
    void SaveGame();
    // Presents the current level's new content once (a camera flight to its first callback's target).
    void LoadGame();

    // Whether the switch to battle has started in this scene.
    bool BattleStarted() const { return battleStarted_; }
    int GetLevelIndex() const { return LevelIndex; }
    int GetTotalLevels() const { return TotalLevels; }

    // `index` when it names a level present; else a valid level (logged). With no levels, 0.
    static int ValidLevel(int index);

    void Awake() override;

private:
    void ShowBattle();
    void PlaceAtSpawn(SceneObject& level);
    void ReplayLevelCallbacks();
    bool battleStarted_ = false;
};

}  // namespace gulch
