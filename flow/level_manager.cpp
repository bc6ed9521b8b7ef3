/*
 * Drives the opacity of one full-screen image and times scene changes by it. Start uncovers the
 * scene, FadeEffect covers it, runs an action and uncovers it again, and a restart loads the scene
 * once the cover is complete. _isLoading admits one restart at a time, while the static savesHeld_
 * tells other classes that the save files must stay untouched. Both are released when a new scene
 * is in place or the load fails.
 */
#include "flow/level_manager.h"

#include "flow/game_controller.h"
#include "flow/late_bound.h"
#include "flow/level_controller.h"
#include "frame/manager.h"
#include "persistence/player_prefs.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "ui/graph_manager.h"

namespace gulch {

GULCH_DEFINE(LevelManager) {
    t.Field("traBg", &LevelManager::traBg);
    t.Op("RestartLevel", &LevelManager::RestartLevel);
    t.Op("ClearDataAndRestart", &LevelManager::ClearDataAndRestart);
    t.Op("ReloadKeepingFiles", &LevelManager::ReloadKeepingFiles);
    t.Op("IsLoading", &LevelManager::IsLoading);
}

void LevelManager::OnAwake() {
    _canvas = GetSceneObject().GetComponent<Canvas>();
    savesHeld_ = false;  // the new scene has read its records
}

void LevelManager::SetAlpha(float a) {
    if (Image* image = traBg.Get()) {
        Color c = image->GetColor();
        c.a = a;
        image->SetColor(c);
    }
}

// A negative `from` skips SetFrom, so the getter supplies the starting opacity; FadeEffect passes
// -1 for this. `done` comes after the delay plus 0.3 s, with or without an image.
void LevelManager::TweenAlpha(float from, float to, float delay, std::function<void()> done) {
    Image* image = traBg.Get();
    if (!image) {
        // No fade image: the steps still come at their times.
        tween::Tween::DelayedCall(delay + kFadeSeconds, [done] { if (done) done(); }, true).SetTarget(this);
        return;
    }
    // The callbacks hold a Ref and test it at each step, because the image may be gone before the
    // fade ends.
    Ref<Image> ref(image);
    auto handle = tween::Tween::To([ref] { return ref ? ref->GetColor().a : 0.f; },
                                   [ref](float a) {
                                       if (Image* i = ref.Get()) {
                                           Color c = i->GetColor();
                                           c.a = a;
                                           i->SetColor(c);
                                       }
                                   },
                                   to, kFadeSeconds)
                      .SetUpdate(true)
                      .SetTarget(image);
    if (from >= 0.f) handle.SetFrom(from);
    if (delay > 0.f) handle.SetDelay(delay);
    if (done) handle.OnComplete(std::move(done));
}

void LevelManager::Start() {
    _activeSceneName = Engine::Get().ActiveSceneName();
    if (Canvas* c = _canvas.Get()) c->SetEnabled(true);
    TweenAlpha(1.f, 0.f, 0.f, [this] {
        if (Canvas* c = _canvas.Get()) c->SetEnabled(false);
    });
}

void LevelManager::FadeEffect(std::function<void()> onDestinationReached) {
    if (Canvas* c = _canvas.Get()) c->SetEnabled(true);
    TweenAlpha(-1.f, 1.f, 0.f, {});
    // The action has its own timer instead of hanging on the end of the fade-in: it runs 0.7 s
    // after the image turns opaque (1 - 0.3), and it still runs when there is no image.
    tween::Tween::DelayedCall(kHoldSeconds, [action = std::move(onDestinationReached)] {
        if (action) action();
    }, true).SetTarget(this);
    TweenAlpha(-1.f, 0.f, kHoldSeconds, [this] {
        if (Canvas* c = _canvas.Get()) c->SetEnabled(false);
    });
}

void LevelManager::RestartLevel() { Restart(true); }

void LevelManager::ReloadKeepingFiles() { Restart(false); }

void LevelManager::Restart(bool saveFirst) {
    if (_isLoading) return;
    _isLoading = true;
    // Set before the fade, not at the load, so a pause during the 0.3 s in between already finds
    // saving held.
    if (!saveFirst) savesHeld_ = true;
    Engine& engine = Engine::Get();
    // Ends a pause here, so that time scale 0 is not carried past the restart.
    engine.GetTime().timeScale = 1.f;
    if (Canvas* c = _canvas.Get()) c->SetEnabled(true);
    // Must come before the TweenAlpha below, or that fade would be killed too. It also drops
    // waiting delayed calls, such as a FadeEffect action that has not run yet.
    tween::Tween::KillAll();
    // After a battle the switch saved the town, and only the counters and the play time move.
    // A restart from the town (level selector, debug) must save everything first: otherwise a
    // pile emptied since the last save comes back while its coins stay counted.
    if (saveFirst) {
        LevelController* levels = Manager::LevelController();
        if (!levels || !levels->BattleStarted())
            if (GameController* gc = Manager::GameController()) gc->SaveData();
        CallDeclared(Manager::Find(Manager::Main::UIManager), "SaveData");
        if (GraphManager* graph = engine.FindObjectOfType<GraphManager>(true)) graph->SaveTime();
    }
    TweenAlpha(0.f, 1.f, 0.f, [this] {
        std::string scene = _activeSceneName.empty() ? Engine::Get().ActiveSceneName() : _activeSceneName;
        // A failed load undoes the restart: the guard and the hold are released and the cover is
        // removed, so the current scene is visible and a later restart is accepted.
        if (!Engine::Get().LoadScene(scene)) {
            log::Error("LevelManager: the scene '{}' cannot be loaded; staying in this one", scene);
            _isLoading = false;
            savesHeld_ = false;
            if (Canvas* c = _canvas.Get()) c->SetEnabled(false);
            SetAlpha(0.f);
            return;
        }
        // The guard opens only on a later frame than the request: a load asked for in frame 500
        // releases it in 501 at the earliest. Until this line runs the value is -1, which keeps
        // the guard closed during the fade.
        loadRequestedFrame_ = static_cast<long long>(Engine::Get().GetTime().frameCount);
    });
}

void LevelManager::Update() {
    // A manager kept across loads sees the new scene: its guard is reset for the next restart.
    if (_isLoading && loadRequestedFrame_ >= 0 &&
        static_cast<long long>(Engine::Get().GetTime().frameCount) > loadRequestedFrame_) {
        _isLoading = false;
        savesHeld_ = false;
        loadRequestedFrame_ = -1;
    }
}

void LevelManager::ClearDataAndRestart() {
    // Repeats the test made in Restart, because the keys would otherwise be deleted even though
    // the restart itself is refused.
    if (_isLoading) return;
    PlayerPrefs::DeleteAll();
    RestartLevel();
}

}  // namespace gulch
