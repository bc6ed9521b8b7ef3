#pragma once
// The small services goods ask for when something moves, from the game
// controller and the audio manager: a rate-limited vibration, a sound that
// does not overlap itself, a shared sound by id and the unlock analytics
// event. Without them in the scene (small test scenes) a call plays the
// source directly, logs the unlock, or does nothing.
#include <cstdint>
#include <string_view>

namespace gulch {

class AudioSource;

struct Feedback {
    // One short vibration (rate-limited by the game controller).
    static void Vibrate();
    // Plays the source unless it is already playing; nothing for nullptr.
    static void PlayAudio(AudioSource* source);
    // One of the shared sounds (SoundConstants), as a one-shot.
    static void PlaySound(std::uint8_t soundId);
    // The analytics event of a paid unlock pad.
    static void LogUnlockItem(std::string_view padName);
};

}  // namespace gulch
