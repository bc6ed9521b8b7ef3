#pragma once
// SettingsManager: the settings panel's buttons: sound, vibration and the three links. On its
// first frame it applies the stored sound switch (muted pauses all audio output), so it sits
// on an object that is active from the start.
#include "platform/scene/scene_object.h"

namespace gulch {

class Text;

class SettingsManager : public Behaviour {
    GULCH_OBJECT(SettingsManager, Behaviour)
public:
    Ref<Text> soundLabel;    // shows "Sound: On" / "Sound: Off" (optional)
    Ref<Text> vibrateLabel;  // shows "Vibration: On" / "Vibration: Off" (optional)

    void ToggleSound();
    void ToggleVibrate();
    void OpenPrivacyPolicy();
    void OpenAppURL();
    void OpenMoreGames();

    // The switches as values, for labels and scenarios.
    bool IsMuted() const;
    bool IsVibrationOff() const;

    void Start() override;
    void Update() override;
};

}  // namespace gulch
