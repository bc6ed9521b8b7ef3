/*
 * Connects the settings controls with GameSettings and the audio listener. The switches are kept
 * in GameSettings and not copied here, so Update rereads them and the labels follow a change made
 * anywhere. Both switches are true when the feature is off, which is why a true value shows "Off".
 */
#include "ui/settings_manager.h"

#include "platform/audio/audio_components.h"
#include "platform/device/link.h"
#include "platform/ui/graphic.h"
#include "ui/game_settings.h"

namespace gulch {

GULCH_DEFINE(SettingsManager) {
    t.Field("soundLabel", &SettingsManager::soundLabel);
    t.Field("vibrateLabel", &SettingsManager::vibrateLabel);
    t.Op("ToggleSound", &SettingsManager::ToggleSound);
    t.Op("ToggleVibrate", &SettingsManager::ToggleVibrate);
    t.Op("OpenPrivacyPolicy", &SettingsManager::OpenPrivacyPolicy);
    t.Op("OpenAppURL", &SettingsManager::OpenAppURL);
    t.Op("OpenMoreGames", &SettingsManager::OpenMoreGames);
    t.Op("IsMuted", &SettingsManager::IsMuted);
    t.Op("IsVibrationOff", &SettingsManager::IsVibrationOff);
}

void SettingsManager::Start() {
    // Applies the restored switch to the listener; true means muted, so it passes unchanged as the
    // pause state.
    if (GameSettings* s = GameSettings::Instance()) AudioListener::SetPause(s->SoundStatus());
}

void SettingsManager::Update() {
    if (Text* t = soundLabel.Get()) t->SetText(IsMuted() ? "Sound: Off" : "Sound: On");
    if (Text* t = vibrateLabel.Get()) t->SetText(IsVibrationOff() ? "Vibration: Off" : "Vibration: On");
}

void SettingsManager::ToggleSound() {
    // Flips what the listener is doing now, not the stored switch, and then stores the outcome,
    // which brings the two back into step if they differed.
    bool paused = !AudioListener::Pause();
    AudioListener::SetPause(paused);
    // Without settings the sound still changes, but the choice is not stored.
    if (GameSettings* s = GameSettings::Instance()) s->SetSoundStatus(paused);
}

void SettingsManager::ToggleVibrate() {
    if (GameSettings* s = GameSettings::Instance()) s->SetVibrateStatue(!s->VibrateStatue());
}

void SettingsManager::OpenPrivacyPolicy() {
    if (GameSettings* s = GameSettings::Instance()) device::OpenLink(s->PrivacyPolicy());
}
void SettingsManager::OpenAppURL() {
    if (GameSettings* s = GameSettings::Instance()) device::OpenLink(s->AppUrl());
}
void SettingsManager::OpenMoreGames() {
    if (GameSettings* s = GameSettings::Instance()) device::OpenLink(s->MoreGames());
}

bool SettingsManager::IsMuted() const {
    GameSettings* s = GameSettings::Instance();
    // With no settings this reads as not muted, so the label shows "Sound: On".
    return s && s->SoundStatus();
}
bool SettingsManager::IsVibrationOff() const {
    GameSettings* s = GameSettings::Instance();
    return s && s->VibrateStatue();
}

}  // namespace gulch
