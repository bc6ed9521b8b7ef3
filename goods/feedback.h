#pragma once
// The small services goods ask for when something moves: a rate-limited
// vibration, a sound that does not overlap itself, a shared sound by id and
// the unlock analytics event. The game controller and the audio manager own
// these; until they are in the scene each call falls back to the nearest
// engine service (the item's own source, the "Sounds" source of the game
// object) or does nothing.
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
