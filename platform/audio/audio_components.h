#pragma once
// Audio in the scene: clip and mixer-group assets, the AudioSource component
// and the global pause of AudioListener. Install the audio scene system
// (audio_scene_system.h) first; sources made without it stay silent.
#include "platform/audio/audio_system.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"

namespace gulch {

class AudioSceneSystem;

// A synthesized sound, named by its recipe ("Coin", "Pop", "BG", ...).
class AudioClip final : public Asset {
    GULCH_OBJECT(AudioClip, Asset)
public:
    audio::ClipId id;
    float length = 0.f;  // seconds
};

// A mixer group ("Master", "Music", "SFX"); its volume scales every source routed to it.
class AudioMixerGroup final : public Asset {
    GULCH_OBJECT(AudioMixerGroup, Asset)
public:
    audio::GroupId id;
    // 0..1; the heard gain is the product along the chain to the master.
    void SetVolume(float volume);
    float Volume() const;
};

// Plays clips from its object. Field changes take effect at Play and at the
// end of every frame. Disabling or deactivating the component stops it;
// playOnAwake plays its clip each time it is enabled.
class AudioSource final : public Behaviour {
    GULCH_OBJECT(AudioSource, Behaviour)
public:
    Ref<AudioClip> clip;
    Ref<AudioMixerGroup> outputAudioMixerGroup;
    bool loop = false;
    float volume = 1.f;  // 0..1
    float pitch = 1.f;   // playback speed, 0.01..10
    bool playOnAwake = false;
    bool mute = false;   // silent but still playing

    // Plays `clip` from its start (restarts when playing).
    void Play();
    // Stops the clip and the one-shots; time returns to 0.
    void Stop();
    // Plays another clip once over whatever plays, at this source's volume × volumeScale.
    void PlayOneShot(AudioClip* other, float volumeScale = 1.f);
    void PlayOneShot(AudioClip* other) { PlayOneShot(other, 1.f); }
    // True while the clip (or a one-shot) sounds, also during the global pause.
    bool IsPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float time() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSceneSystem;
    AudioSceneSystem* system_ = nullptr;
    audio::SourceId id_;
    audio::ClipId syncedClip_;
    audio::GroupId syncedGroup_;
    float syncedVolume_ = 1.f;
    float syncedPitch_ = 1.f;
    bool syncedLoop_ = false;
    std::size_t slot_ = 0;
};

// The listener of the scene. Its pause is global: every source holds its place and the output is silent.
class AudioListener final : public Behaviour {
    GULCH_OBJECT(AudioListener, Behaviour)
public:
    static void SetPause(bool paused);
    static bool Pause();
};

}  // namespace gulch
