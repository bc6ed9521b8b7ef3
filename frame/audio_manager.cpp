/*
 * Builds one audio source per listed sound on creation and reaches it by id afterwards. Awake has
 * to run before Play or Stop, since it numbers the entries and makes their sources; both calls
 * then go through SourceOf. The two music tracks are separate fields, and SwitchSound hands over
 * from one to the other.
 */
#include "frame/audio_manager.h"

#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

namespace gulch {

GULCH_DEFINE(Sound) {
    t.Field("ID", &Sound::ID);
    t.Field("clip", &Sound::clip);
    t.Field("isAmplified", &Sound::isAmplified);
    t.Field("isLoop", &Sound::isLoop);
    t.Field("volume", &Sound::volume);
    t.Field("pitch", &Sound::pitch);
    t.Field("Source", &Sound::Source);
}

GULCH_DEFINE(AudioManager) {
    t.Field("mixer", &AudioManager::mixer);
    t.Field("sounds", &AudioManager::sounds);
    t.Field("bgSound", &AudioManager::bgSound);
    t.Field("battleSound", &AudioManager::battleSound);
    t.Op("Play", &AudioManager::Play);
    t.Op("Stop", &AudioManager::Stop);
    t.Op("SwitchSound", &AudioManager::SwitchSound);
    t.Op("Switched", &AudioManager::Switched);
}

void AudioManager::Awake() {
    CachedBehaviour::Awake();
    Engine& engine = Engine::Get();
    // A size_t index: an 8-bit counter would wrap and never end for 256 entries or more.
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        Sound& s = sounds[i];
        if (i >= kMaxSounds) {
            log::Warning("AudioManager: {} sounds listed; sound ids are one byte, entries from {} on are not played",
                         sounds.size(), kMaxSounds);
            break;
        }
        // An entry without a clip still gets a source, so later ids stay equal to their indices;
        // its holder is named by index, such as "Sound 3".
        AudioClip* clip = s.clip.Get();
        SceneObject* holder =
            engine.CreateObject(clip ? clip->GetName() : "Sound " + std::to_string(i), &GetTransform());
        auto* source = holder->AddComponent<AudioSource>();
        s.Source = source;
        s.ID = static_cast<std::uint8_t>(i);
        source->clip = s.clip;
        source->volume = s.volume;
        source->pitch = s.pitch;
        source->playOnAwake = false;
        source->loop = s.isLoop;
        source->outputAudioMixerGroup = s.isAmplified ? mixer : Ref<AudioMixerGroup>();
    }
    if (AudioSource* bg = bgSound.Get()) bg->Play();
}

AudioSource* AudioManager::SourceOf(std::uint8_t id) const {
    // The source test passes over entries that have none, whatever ID they hold: one beyond the id
    // limit may still carry the default 0.
    for (const Sound& s : sounds)
        if (s.ID == id && s.Source) return s.Source.Get();
    return nullptr;
}

void AudioManager::Play(std::uint8_t id) {
    if (AudioSource* s = SourceOf(id)) s->Play();
}

void AudioManager::Stop(std::uint8_t id) {
    if (AudioSource* s = SourceOf(id)) s->Stop();
}

void AudioManager::SwitchSound() {
    if (switched_) return;
    // Set before the tracks are looked up, so a missing track is not tried again by a later call.
    switched_ = true;
    if (AudioSource* bg = bgSound.Get()) tween::Tween::To(bg->volume, 0.f, 0.5f).SetTarget(bg);
    if (AudioSource* battle = battleSound.Get()) {
        // The start callback runs half a second later, when the source may be gone, so it holds a
        // reference and checks it again. The fade then ends 1 s after the call.
        Ref<AudioSource> ref(battle);
        tween::Tween::To(battle->volume, 0.35f, 0.5f).SetDelay(0.5f).SetTarget(battle).OnStart([ref] {
            if (AudioSource* b = ref.Get()) b->Play();
        });
    }
}

}  // namespace gulch
