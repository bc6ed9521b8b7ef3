/*
 * Forwards each request to the manager that serves it, looking the manager up on every call, so no
 * state is kept and a manager may appear or vanish between calls.
 */
#include "goods/feedback.h"

#include "flow/game_controller.h"
#include "frame/audio_manager.h"
#include "frame/extentions.h"
#include "frame/manager.h"
#include "platform/audio/audio_components.h"
#include "platform/core/log.h"

namespace gulch {

void Feedback::Vibrate() {
    if (GameController* gc = Manager::GameController()) gc->Vibrate();
}

void Feedback::PlayAudio(AudioSource* source) {
    // Both paths accept the source as given, so callers need not check it first.
    if (GameController* gc = Manager::GameController()) gc->PlayAudio(source);
    else Extentions::PlayIfNotPlaying(source);
}

void Feedback::PlaySound(std::uint8_t soundId) {
    if (AudioManager* audio = Manager::AudioManager()) audio->Play(soundId);
}

void Feedback::LogUnlockItem(std::string_view padName) {
    if (GameController* gc = Manager::GameController()) gc->LogUnlockItemEvent(std::string(padName));
    else log::Info("Unlocked {}", padName);
}

}  // namespace gulch
