#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

#include <cmath>

namespace gulch::audio {
namespace {

class NullDevice final : public AudioDevice {
public:
    explicit NullDevice(Mixer& mixer) : mixer_(mixer) {}
    Backend Kind() const override { return Backend::Null; }
    std::string Name() const override { return "null"; }

    void Pump(double dt) override {
        if (!(dt > 0)) {
            mixer_.Advance(0);  // still applies queued commands
            return;
        }
        // Carry the fraction so a run of 1/60 s steps renders exactly 800 frames each.
        owed_ += dt * mixer_.OutputRate();
        auto frames = static_cast<long long>(std::floor(owed_ + 1e-6));
        owed_ -= static_cast<double>(frames);
        if (frames == 0) mixer_.Advance(0);
        while (frames > 0) {
            const int chunk = static_cast<int>(frames < kChunk ? frames : kChunk);
            mixer_.Advance(chunk);
            frames -= chunk;
        }
    }

private:
    // The same blocks a device callback would ask for.
    static constexpr int kChunk = 1024;
    Mixer& mixer_;
    double owed_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenNullDevice(Mixer& mixer) { return std::make_unique<NullDevice>(mixer); }

}  // namespace gulch::audio
