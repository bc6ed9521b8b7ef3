#pragma once
// GameController: the referee of each play. On creation it reads the play counter and raises
// its load and start channels; Result declares the first outcome of a play (victory or game
// over) with its panel, sound and analytics event, and asks for a store review after the first
// victory on the device. It owns the save-data channel, raised at every application pause or
// resume. It also offers two rate-limited services: Vibrate (at most one haptic per 0.1 s)
// and PlayAudio (one sound at a time, never overlapping).
#include "frame/cached_behaviour.h"
#include "frame/events.h"
#include "platform/sdk/local_haptics.h"

#include <memory>
#include <string>
#include <vector>

namespace gulch {

class AudioSource;
class BoxCollider;
class Canvas;
class GraphManager;

class GameController : public CachedBehaviour {
    GULCH_OBJECT(GameController, CachedBehaviour)
public:
    Ref<VoidEvent> onLoad;         // raised first on creation
    Ref<VoidEvent> onStart;        // raised on creation right after onLoad
    Ref<BoolEvent> onResult;       // raised with the result (true = victory)
    Ref<VoidEvent> SaveDataEvent;  // the save-data channel: every saving object writes its record
    Ref<Canvas> victoryPanel;      // its object is shown on victory
    Ref<Canvas> gameOverPanel;     // its object is shown on game over
    sdk::HapticPreset hapticType = sdk::HapticPreset::Selection;  // copied to _hapticType
    std::vector<Ref<BoxCollider>> customerRoaming;  // where customers wander after their order

    bool vibReady = false;    // a vibration may be played now
    bool audioCheck = false;  // a PlayAudio sound may start now
    float clipTime = 0.f;     // length of the last sound PlayAudio started, seconds
    Ref<AudioSource> audioSource;  // the last source PlayAudio started

    static inline bool IsGameOver = false;  // a result has been declared in this play
    static inline int GamePlayCount = 1;    // the number of this play ("GamePlayCount")
    static inline sdk::HapticPreset _hapticType = sdk::HapticPreset::Selection;
    static inline int horsePosition = 0;    // the stable's next free feeding place

    // Declares the outcome of the play; only the first call of a play counts.
    void Result(bool isWin);
    // Raises the save-data channel.
    void SaveData();
    // Plays the haptic preset Selection if one may play now and vibration is switched on.
    void Vibrate();
    // Starts the source unless a sound started this way is still within its clip's length.
    // No source: nothing, and the turn is kept.
    void PlayAudio(AudioSource* source);
    // Starts the review request at once.
    void RequestReviewNow();
    // Forwards an unlock pad's event to analytics.
    void LogUnlockItemEvent(std::string eventName);

    // The statics as values, for scenarios and the inspector.
    bool GetIsGameOver() const { return IsGameOver; }
    int GetGamePlayCount() const { return GamePlayCount; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    // Quitting saves as a pause does: on the desktop closing the window is the way out.
    void OnApplicationQuit() override;

private:
    Routine CheckVib();
    Routine CheckAudio();
    Routine ReviewRoutine();
    void Victory();
    void GameOver();
    void SaveTimeOfFirstDisplay();

    // State of the review flow shared with the service's callback thread.
    struct ReviewState;
    std::shared_ptr<ReviewState> _reviewManager;
    Ref<GraphManager> _graph;  // the play timer's keeper, found at the first save
};

}  // namespace gulch
