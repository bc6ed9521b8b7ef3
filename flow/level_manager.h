#pragma once
// LevelManager: the full-screen fade, the restart of the scene and the clearing of the
// preference keys before a restart. Fades and restarts run in real time, so a paused game
// (time scale 0) still fades and reloads.
#include "frame/singleton.h"

#include <functional>
#include <string>

namespace gulch {

class Canvas;
class Image;

class LevelManager : public Singleton<LevelManager> {
    GULCH_OBJECT(LevelManager, Singleton<LevelManager>)
public:
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kHoldSeconds = 1.f;  // the action runs this long after FadeEffect

    Ref<Canvas> _canvas;   // on this object; enabled only while a fade runs
    Ref<Image> traBg;      // full-screen image whose opacity makes the fade
    bool _isLoading = false;  // a restart is under way; further restarts are refused
    static inline std::string _activeSceneName;  // the scene a restart loads

    // Fades to opaque over 0.3 s, runs the action at 1 s, and is clear again at 1.3 s.
    void FadeEffect(std::function<void()> onDestinationReached);
    // Saves and reloads the scene (see the .cpp); a second call during a restart does nothing.
    void RestartLevel();
    // Deletes every preference key, then restarts.
    void ClearDataAndRestart();
    // Reloads the scene like RestartLevel but saves nothing: the save folder's files were just
    // replaced (a checkpoint load) and are what the next scene must read. Until the new scene
    // is there, the game controller's saves on pause are held back too.
    void ReloadKeepingFiles();
    // A reload that keeps the files is under way: nothing may write the save folder.
    static bool SavesHeld() { return savesHeld_; }
    bool IsLoading() const { return _isLoading; }

    void OnAwake() override;
    void Start() override;
    void Update() override;

private:
    void Restart(bool saveFirst);
    void TweenAlpha(float from, float to, float delay, std::function<void()> done);
    void SetAlpha(float a);
    long long loadRequestedFrame_ = -1;
    static inline bool savesHeld_ = false;
};

}  // namespace gulch
