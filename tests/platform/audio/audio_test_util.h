#pragma once
// Small clip and signal helpers shared by the audio tests.
#include "platform/audio/clip.h"

#include <cmath>
#include <vector>

namespace gulch::audio::test {

// A mono sine clip of the given length and frequency at amplitude 0.5.
inline Clip Sine(float seconds, float hz = 440.f, float amplitude = 0.5f) {
    Clip c;
    const int n = static_cast<int>(std::lround(seconds * kSampleRate));
    c.samples.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        c.samples[static_cast<std::size_t>(i)] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / kSampleRate);
    return c;
}

inline float Rms(const std::vector<float>& v) {
    double sum = 0;
    for (float s : v) sum += static_cast<double>(s) * s;
    return v.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(v.size())));
}

// Sign changes of one channel of an interleaved buffer.
inline int ZeroCrossings(const std::vector<float>& v, int channels = 1, int channel = 0) {
    int count = 0;
    float last = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < v.size(); i += static_cast<std::size_t>(channels)) {
        const float s = v[i];
        if (s == 0.f) continue;
        if (last != 0.f && ((s > 0) != (last > 0))) ++count;
        last = s;
    }
    return count;
}

}  // namespace gulch::audio::test
