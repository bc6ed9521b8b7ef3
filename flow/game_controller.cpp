/*
 * Ends a level once, as won or lost, and gives the game one place for saving, vibration, sound and
 * the store review. Awake starts two endless routines that the gates depend on: Vibrate and
 * PlayAudio shut a gate, and CheckVib and CheckAudio open it again after a pause. Result leads to
 * Victory or GameOver, and the win that brings the play count to 2 asks for a review. Pausing and
 * quitting share one save path.
 */
#include "flow/game_controller.h"

#include "flow/level_manager.h"
#include "frame/audio_manager.h"
#include "frame/constants.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "persistence/player_prefs.h"
#include "platform/audio/audio_components.h"
#include "platform/physics/collider_components.h"
#include "platform/scene/engine.h"
#include "platform/sdk/services.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "services/zubrel_analytics.h"
#include "ui/game_settings.h"
#include "ui/graph_manager.h"

#include <atomic>
#include <string>

namespace gulch {

GULCH_DEFINE(GameController) {
    t.Field("onLoad", &GameController::onLoad);
    t.Field("onStart", &GameController::onStart);
    t.Field("onResult", &GameController::onResult);
    t.Field("SaveDataEvent", &GameController::SaveDataEvent);
    t.Field("victoryPanel", &GameController::victoryPanel);
    t.Field("gameOverPanel", &GameController::gameOverPanel);
    t.Field("hapticType", &GameController::hapticType);
    t.Field("customerRoaming", &GameController::customerRoaming);
    t.Field("vibReady", &GameController::vibReady);
    t.Field("audioCheck", &GameController::audioCheck);
    t.Field("clipTime", &GameController::clipTime);
    t.Field("audioSource", &GameController::audioSource);
    t.Op("Result", &GameController::Result);
    t.Op("SaveData", &GameController::SaveData);
    t.Op("Vibrate", &GameController::Vibrate);
    t.Op("PlayAudio", &GameController::PlayAudio);
    t.Op("RequestReviewNow", &GameController::RequestReviewNow);
    t.Op("LogUnlockItemEvent", &GameController::LogUnlockItemEvent);
    t.Op("GetIsGameOver", &GameController::GetIsGameOver);
    t.Op("GetGamePlayCount", &GameController::GetGamePlayCount);
}

// Shared by ReviewRoutine and the service's callbacks. The atomic write to request publishes the
// plain info field, so a reader that sees Ready can read info without a lock.
struct GameController::ReviewState {
    enum Step { Pending, Failed, Ready };
    std::atomic<int> request{Pending};
    sdk::ReviewInfo info;  // written by the callback before `request` turns Ready
    std::atomic<bool> flowDone{false};
};

namespace {

// The inventory UI's joystick object, reached through its declared field so the controller
// needs nothing of the counters' code.
void HideJoystick() {
    Behaviour* ui = Manager::Find(Manager::Main::UIManager);
    if (!ui) return;
    const reflect::FieldInfo* field = ui->Type().FindField("joystick");
    // The field's address is cast by hand, so its declared type must match exactly first. A
    // missing manager or field, or another type, leaves the joystick as it is.
    if (!field || field->type != reflect::ValueTypeOf<Ref<SceneObject>>()) return;
    auto* joystick = static_cast<Ref<SceneObject>*>(field->address(static_cast<Object*>(ui)));
    if (SceneObject* o = joystick->Get()) o->SetActive(false);
}

void ShowPanel(const Ref<Canvas>& panel) {
    if (Canvas* c = panel.Get()) c->GetSceneObject().SetActive(true);
}

void PlaySound(std::uint8_t id) {
    if (AudioManager* audio = Manager::AudioManager()) audio->Play(id);
}


}  // namespace

void GameController::Awake() {
    CachedBehaviour::Awake();
    // The count starts at 1 when nothing is stored, so the first win makes it 2.
    GamePlayCount = PlayerPrefs::GetInt(PlayerPrefsKey::GamePlayCount, 1);
    if (VoidEvent* e = onLoad.Get()) e->Raise();
    if (VoidEvent* e = onStart.Get()) e->Raise();
    IsGameOver = false;
    _hapticType = hapticType;
    StartRoutine(CheckVib());
    StartRoutine(CheckAudio());
}

void GameController::Result(bool isWin) {
    if (IsGameOver) return;
    HideJoystick();
    // Set before the event goes out, so a listener that calls Result again returns at once and the
    // first outcome stands.
    IsGameOver = true;
    if (BoolEvent* e = onResult.Get()) e->Raise(isWin);
    if (isWin) Victory();
    else GameOver();
}

void GameController::Victory() {
    // Logged before the count goes up, so the event carries the number of the level just won: a
    // first win logs 1, stores 2 and asks for the review. Later wins store 3 and more and do not
    // ask.
    if (ZubrelAnalytics* analytics = ZubrelAnalytics::Instance()) analytics->LogLevelCompleteEvent(GamePlayCount);
    ++GamePlayCount;
    PlayerPrefs::SetInt(PlayerPrefsKey::GamePlayCount, GamePlayCount);
    ShowPanel(victoryPanel);
    PlaySound(SoundConstants::Clip_LevelComplete);
    if (GamePlayCount == 2) RequestReviewNow();
}

void GameController::GameOver() {
    // Real time: the panel comes even while the game's time scale is 0.
    tween::Tween::DelayedCall(
        1.f,
        [this] {
            PlaySound(SoundConstants::Clip_LevelFail);
            ShowPanel(gameOverPanel);
            // A loss leaves GamePlayCount as it is, so the next try is logged under the same
            // number.
            if (ZubrelAnalytics* analytics = ZubrelAnalytics::Instance()) analytics->LogLevelFailedEvent(GamePlayCount);
        },
        true)
        .SetTarget(this);
}

void GameController::SaveData() {
    if (VoidEvent* e = SaveDataEvent.Get()) e->Raise();
}

// The flag is ignored: going into a pause and coming back both save.
void GameController::OnApplicationPause(bool) {
    // A checkpoint was just loaded into the save folder: the next scene reads it, this one
    // must not write over it.
    if (LevelManager::SavesHeld()) return;
    SaveData();
    SaveTimeOfFirstDisplay();
}

void GameController::OnApplicationQuit() { OnApplicationPause(true); }

void GameController::SaveTimeOfFirstDisplay() {
    // Kept once found: looking through every component of the town at each pause cost more
    // than the record it saves.
    if (!_graph) _graph = Engine::Get().FindObjectOfType<GraphManager>(true);
    if (GraphManager* graph = _graph.Get()) graph->SaveTime();
}

void GameController::Vibrate() {
    if (!vibReady) return;
    if (GameSettings* s = GameSettings::Instance(); s && s->VibrateStatue()) return;  // switched off
    // Shuts the gate until CheckVib opens it 0.1 s later, so calls on each frame still give at
    // most about ten pulses a second.
    vibReady = false;
    if (sdk::ServiceSet* services = sdk::Services()) services->haptics.Play(sdk::HapticPreset::Selection);
}

void GameController::PlayAudio(AudioSource* source) {
    if (!audioCheck || !source) return;
    audioCheck = false;
    AudioClip* clip = source->clip.Get();
    // CheckAudio waits this long before the next sound may play: after a clip of 0.4 s, requests
    // in the next 0.4 s are dropped. A source without a clip gives 0.
    clipTime = clip ? clip->length : 0.f;
    audioSource = source;
    source->Play();
}

Routine GameController::CheckVib() {
    for (;;) {
        // Sleeps until Vibrate has used the gate, so the pause is counted from that pulse and not
        // from a fixed beat.
        co_await WaitUntil{[this] { return !vibReady; }};
        co_await Helper::WaitFor(0.1f);
        vibReady = true;
    }
}

Routine GameController::CheckAudio() {
    for (;;) {
        co_await WaitUntil{[this] { return !audioCheck; }};
        co_await Helper::WaitFor(clipTime);
        audioCheck = true;
    }
}

void GameController::RequestReviewNow() { StartRoutine(ReviewRoutine()); }

Routine GameController::ReviewRoutine() {
    // The service answers on its own thread: the state outlives this routine if it is stopped.
    sdk::ServiceSet* services = sdk::Services();
    if (!services) co_return;
    sdk::LocalReview* review = &services->review;
    auto state = std::make_shared<ReviewState>();
    _reviewManager = state;
    // The callback holds its own copy of the shared pointer, so a late answer still writes into
    // live memory.
    review->RequestInfo([state](bool ok, sdk::ReviewInfo info) {
        state->info = info;
        state->request = ok ? ReviewState::Ready : ReviewState::Failed;
    });
    // The waits capture a plain pointer (the local above keeps the state alive): g++ 12
    // mishandles lambdas with non-trivial captures inside co_await expressions.
    ReviewState* s = state.get();
    co_await WaitUntil{[s] { return s->request.load() != ReviewState::Pending; }};
    // Without review info there is nothing to launch, so a failed request ends here and is not
    // tried again.
    if (s->request == ReviewState::Failed) co_return;
    review->Launch(s->info, [state] { state->flowDone = true; });
    co_await WaitUntil{[s] { return s->flowDone.load(); }};
    s->info = {};
}

void GameController::LogUnlockItemEvent(std::string eventName) {
    // Without an analytics instance the event is dropped. The name was taken by value, so it can
    // be moved on without another copy.
    if (ZubrelAnalytics* analytics = ZubrelAnalytics::Instance()) analytics->LogUnlockItemEvent(std::move(eventName));
}

}  // namespace gulch
