#pragma once
// AudioManager: the game's shared one-shot sounds, played by a one-byte sound id (the entry's
// index in `sounds`, see SoundConstants), and the two music tracks: the town's, started on
// creation, and the battle's, which takes over at the switch to battle (SwitchSound).
#include "frame/cached_behaviour.h"

#include <cstdint>
#include <vector>

namespace gulch {

class AudioClip;
class AudioMixerGroup;
class AudioSource;

// One entry of the sound list.
struct Sound {
    GULCH_RECORD(Sound)
    std::uint8_t ID = 0;      // set to the entry's index on creation
    Ref<AudioClip> clip;      // what is played
    bool isAmplified = false; // plays through the manager's mixer group
    bool isLoop = false;
    float volume = 1.f;       // [0, 1]
    float pitch = 1.f;        // [0.1, 3]
    Ref<AudioSource> Source;  // made on creation
};

class AudioManager : public CachedBehaviour {
    GULCH_OBJECT(AudioManager, CachedBehaviour)
public:
    // Sound ids are one byte: entries from this index on get no source and no id.
    static constexpr std::size_t kMaxSounds = 256;

    Ref<AudioMixerGroup> mixer;    // output of the amplified entries
    std::vector<Sound> sounds;     // an entry's index is its sound id
    Ref<AudioSource> bgSound;      // town music
    Ref<AudioSource> battleSound;  // battle music

    // Plays (restarts) the first entry with this id; an unknown id does nothing.
    void Play(std::uint8_t id);
    // Stops the first entry with this id.
    void Stop(std::uint8_t id);
    // Fades the town music out over 0.5 s and, from 0.5 s on, the battle music in to 0.35
    // over 0.5 s. Only the first call of a scene does anything.
    void SwitchSound();
    bool Switched() const { return switched_; }

    void Awake() override;

private:
    AudioSource* SourceOf(std::uint8_t id) const;
    bool switched_ = false;
};

}  // namespace gulch
