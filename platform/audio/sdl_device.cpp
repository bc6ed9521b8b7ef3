#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/core/log.h"

#include <SDL.h>

namespace gulch::audio {
namespace {

class SdlDevice final : public AudioDevice {
public:
    // The mixer is reached through the callback's user pointer, never through the device.
    SdlDevice(SDL_AudioDeviceID id, std::string driver) : id_(id), driver_(std::move(driver)) {}
    ~SdlDevice() override {
        // Closing waits for a running callback, so the mixer is idle afterwards.
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Backend Kind() const override { return Backend::Sdl; }
    std::string Name() const override { return "sdl:" + driver_; }
    void Pump(double) override {}
    void Start() override { SDL_PauseAudioDevice(id_, 0); }

    static void Callback(void* user, Uint8* stream, int len) {
        auto* mixer = static_cast<Mixer*>(user);
        mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
    }

private:
    SDL_AudioDeviceID id_;
    std::string driver_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlDevicePaused(Mixer& mixer, std::string& line) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        line = fmt::format("audio: SDL audio init failed ({}); using the null device", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.OutputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlDevice::Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, the mixer stays 48 kHz stereo.
    // A device opens paused: its callback does not touch the mixer before Start.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        line = fmt::format("audio: cannot open SDL audio device ({}); using the null device", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    auto device = std::make_unique<SdlDevice>(id, driver ? driver : "unknown");
    line = fmt::format("audio: SDL device open ({}, {} Hz, {} frames per callback)", device->Name(), have.freq,
                       have.samples);
    return device;
}

std::unique_ptr<AudioDevice> OpenSdlDevice(Mixer& mixer) {
    std::string line;
    std::unique_ptr<AudioDevice> device = OpenSdlDevicePaused(mixer, line);
    if (!device) {
        log::Error("{}", line);
        return nullptr;
    }
    log::Info("{}", line);
    device->Start();
    return device;
}

}  // namespace gulch::audio
