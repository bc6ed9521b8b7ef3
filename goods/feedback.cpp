#include "goods/feedback.h"

#include "frame/extentions.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/game_sounds.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"

namespace gulch {

void Feedback::Vibrate() {}

void Feedback::PlayAudio(AudioSource* source) { Extentions::PlayIfNotPlaying(source); }

void Feedback::PlaySound(std::uint8_t soundId) {
    if (soundId >= audio::kGameSoundNames.size()) return;
    Engine& e = Engine::Get();
    // One shared source for the game's one-shot sounds; found again after a reload.
    static Ref<AudioSource> shared;
    if (!shared) {
        SceneObject* holder = e.Find("Game/Sounds");
        shared = holder ? holder->GetComponent<AudioSource>() : nullptr;
        if (!shared) return;
    }
    auto* clip = e.Assets().Load<AudioClip>(audio::kGameSoundNames[soundId]);
    if (clip) shared->PlayOneShot(clip, 1.f);
}

void Feedback::LogUnlockItem(std::string_view padName) { log::Info("Unlocked {}", padName); }

}  // namespace gulch
