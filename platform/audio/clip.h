#pragma once
// Audio clip: interleaved float PCM, mono or stereo. Clips are plain values until
// handed to an AudioSystem, which keeps them unchanged for its whole life.
#include <cstdint>
#include <vector>

namespace gulch::audio {

// Rate of every clip the synthesizer makes and of the mixer's output.
inline constexpr int kSampleRate = 48000;

struct Clip {
    int channels = 1;                // 1 (mono) or 2 (stereo, interleaved L R)
    int sampleRate = kSampleRate;
    std::vector<float> samples;      // channels * Frames() values, nominally in -1..1

    // Number of sample frames (one value per channel each).
    std::int64_t Frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    // Length in seconds.
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(static_cast<double>(Frames()) / sampleRate) : 0.f;
    }
    // Whether the clip can be played at all (known channel count, rate and some frames).
    bool Valid() const { return (channels == 1 || channels == 2) && sampleRate > 0 && Frames() > 0; }
};

}  // namespace gulch::audio
