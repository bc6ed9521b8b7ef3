#pragma once
// Output devices of the audio system. A device pulls float stereo from a Mixer
// from its own callback thread (SDL); the null device advances the mixer on the
// main thread inside Pump, frame for frame as a speaker would pull it, without
// computing the samples nobody hears, so headless runs keep the same playback
// state (positions, loops, voices ending) at no mixing cost.
#include <memory>
#include <string>

namespace gulch::audio {

class Mixer;

enum class Backend { Null, Sdl };

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual Backend Kind() const = 0;
    // Human-readable name, e.g. "null" or "sdl:pulseaudio".
    virtual std::string Name() const = 0;
    // Main thread, once per Advance: dt seconds of game time have passed.
    virtual void Pump(double dt) = 0;
    // Lets a device opened paused start pulling the mixer.
    virtual void Start() {}
};

// Advances the mixer on the main thread, dt worth of frames per Pump, without mixing.
std::unique_ptr<AudioDevice> OpenNullDevice(Mixer& mixer);

// Opens the default SDL output (48 kHz float stereo, SDL converting if the hardware
// differs); honours SDL_AUDIODRIVER. On failure logs one error line and returns null.
std::unique_ptr<AudioDevice> OpenSdlDevice(Mixer& mixer);
// The same device opened paused (its callback leaves the mixer alone until Start), logging
// nothing: line is the one line OpenSdlDevice would log (an error when null is returned).
// Safe off the main thread while no other thread starts or stops SDL's audio.
std::unique_ptr<AudioDevice> OpenSdlDevicePaused(Mixer& mixer, std::string& line);

}  // namespace gulch::audio
