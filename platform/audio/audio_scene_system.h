#pragma once
// The audio engine system: owns the audio system (clips, sources, groups and
// the device), keeps AudioSource components in step with it, and advances
// playback with the unscaled frame time at the frame's render point, so sounds
// ignore the game's time scale.
#include "platform/audio/audio_components.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/engine.h"

#include <vector>

namespace gulch {

class AudioSceneSystem final : public EngineSystem {
public:
    AudioSceneSystem();
    ~AudioSceneSystem() override;
    void Render(Engine& engine) override;

    audio::AudioSystem& Audio() { return audio_; }
    const audio::AudioSystem& Audio() const { return audio_; }

    // Pushes a source's fields into the audio system (Play does this first).
    void Sync(AudioSource& s);
    void Register(AudioSource& s);
    void Unregister(AudioSource& s);

private:
    audio::AudioSystem audio_;
    std::vector<AudioSource*> sources_;
};

namespace audio {
// Adds the audio system on `backend` (falling back to the null device),
// synthesizes the game's sounds into AudioClip assets named by recipe, and
// registers the mixer groups "Master", "Music" and "SFX" as AudioMixerGroup assets.
AudioSceneSystem* Install(Engine& engine, Backend backend = Backend::Null);
}  // namespace audio

}  // namespace gulch
