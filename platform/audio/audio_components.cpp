/*
 * Connects the audio components to the AudioSceneSystem and registers their fields and operations
 * by name. A source works through its own system_ pointer and id_, while mixer groups and the
 * listener look the system up through the current engine on each call. Without a system, commands
 * do nothing and queries return a neutral value.
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_scene_system.h"

namespace gulch {
namespace {
AudioSceneSystem* Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<AudioSceneSystem>() : nullptr;
}
}  // namespace

GULCH_DEFINE(AudioClip) { t.Field("length", &AudioClip::length); }
GULCH_DEFINE(AudioMixerGroup) {
    t.Op("SetVolume", &AudioMixerGroup::SetVolume);
    t.Op("GetVolume", &AudioMixerGroup::Volume);
}
GULCH_DEFINE(AudioSource) {
    t.Field("clip", &AudioSource::clip);
    t.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
    // PlayOneShot is overloaded, so the cast is needed to pick the form without a volume scale.
    t.Op("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::PlayOneShot));
    t.Op("IsPlaying", &AudioSource::IsPlaying);
    t.Op("time", &AudioSource::time);
}
GULCH_DEFINE(AudioListener) {}

void AudioMixerGroup::SetVolume(float v) {
    if (auto* s = Current()) s->Audio().SetGroupVolume(id, v);
}
float AudioMixerGroup::Volume() const {
    auto* s = Current();
    return s ? s->Audio().GroupVolume(id) : 1.f;
}

void AudioSource::Awake() {
    // Registration has to come before the first Play, which returns at once while system_ is null.
    if (auto* s = Current()) s->Register(*this);
}
void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() {
    if (system_) system_->Unregister(*this);
}

void AudioSource::Play() {
    if (!system_) return;
    // Pushes the present field values first, so a clip or volume changed since the last sync
    // applies to this start.
    system_->Sync(*this);
    system_->Audio().Play(id_);
}
void AudioSource::Stop() {
    if (system_) system_->Audio().Stop(id_);
}
void AudioSource::PlayOneShot(AudioClip* other, float volumeScale) {
    // The liveness test must precede the read of other->id below.
    if (!system_ || !Object::IsLive(other)) return;
    system_->Sync(*this);
    system_->Audio().PlayOneShot(id_, other->id, volumeScale);
}
bool AudioSource::IsPlaying() const { return system_ && system_->Audio().IsPlaying(id_); }
float AudioSource::time() const { return system_ ? system_->Audio().Position(id_) : 0.f; }

void AudioListener::SetPause(bool paused) {
    if (auto* s = Current()) s->Audio().SetPaused(paused);
}
bool AudioListener::Pause() {
    auto* s = Current();
    return s && s->Audio().Paused();
}

}  // namespace gulch
