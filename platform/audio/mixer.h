#pragma once
// The audio-thread half of the audio system: a fixed set of voices mixed into
// float stereo. The main thread talks to it only through Submit (a lock-free
// single-producer single-consumer queue); Render drains that queue and mixes.
// Render never allocates, locks or waits, so it may run in a device callback.
#include "platform/audio/spsc_queue.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace gulch::audio {

inline constexpr int kMaxVoices = 64;
inline constexpr int kMaxGroups = 16;
inline constexpr int kMasterGroup = 0;

// One instruction from the main thread. Sources are addressed by slot index; a
// source owns at most one main voice plus any number of one-shot voices.
struct MixCommand {
    enum class Kind : std::uint8_t {
        PlayMain,      // (re)start the source's main voice: clip fields + params
        PlayOneShot,   // add a one-shot voice of the source: clip fields + params + scale
        StopSource,    // silence every voice of the source
        SourceParams,  // new volume, pitch, loop and group for every voice of the source
        GroupVolume,   // group's own volume and parent
        Pause,         // paused = freeze every voice, output silence
        Samples,       // the samples of clip, for its voices started without them
    };
    Kind kind = Kind::StopSource;
    bool loop = false;
    bool paused = false;
    std::uint32_t source = 0;
    std::uint32_t clip = 0;  // the audio system's clip id (0: none given)
    int group = kMasterGroup;
    int parent = kMasterGroup;
    const float* data = nullptr;  // clip frames, owned by the audio system, never freed while it lives;
                                  // null plays silence for the clip's length
    std::int64_t frames = 0;
    int channels = 1;
    int sampleRate = 48000;
    float volume = 1.f;
    float scale = 1.f;
    float pitch = 1.f;
};

class Mixer {
public:
    // Output rate in frames per second; commandCapacity commands may wait between two renders.
    explicit Mixer(int outputRate = 48000, std::size_t commandCapacity = 4096);

    // Main thread: queues a command; false when the queue is full (the command is dropped).
    bool Submit(const MixCommand& command);

    // Audio thread: applies queued commands, then writes frames interleaved stereo
    // frames (2 * frames floats) into out, replacing its contents.
    void Render(float* out, int frames);
    // Audio thread: as Render, but only moves playback on (positions, loops,
    // voices ending, gains) without computing a sample: a device that
    // discards its output (the null device) pays nothing for the mixing.
    void Advance(int frames);

    // Any thread: voices sounding at the end of the last Render.
    int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    // Any thread: frames rendered so far, counting every call of Render.
    std::uint64_t FramesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }
    int OutputRate() const { return outputRate_; }

private:
    struct Voice {
        bool active = false;
        bool main = false;
        bool loop = false;
        bool fresh = true;  // first block: start at the target gain instead of ramping from silence
        std::uint32_t source = 0;
        std::uint32_t clip = 0;
        int group = kMasterGroup;
        const float* data = nullptr;
        std::int64_t frames = 0;
        int channels = 1;
        double rateRatio = 1.0;  // clip rate / output rate
        double position = 0.0;   // in clip frames
        float volume = 1.f;
        float scale = 1.f;
        float pitch = 1.f;
        float gain = 0.f;        // gain reached at the end of the last block
        std::uint64_t serial = 0;
    };

    void Apply(const MixCommand& c);
    Voice* FreeVoice();
    void StartVoice(const MixCommand& c, bool main);
    void MixVoice(Voice& v, float target, float* out, int frames);
    void SkipVoice(Voice& v, float target, int frames);
    static bool StepPosition(Voice& v, double step, std::int64_t n);
    void UpdateGroupGains();
    void CountVoices();

    int outputRate_;
    SpscQueue<MixCommand> queue_;
    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, kMaxGroups> groupVolume_{};
    std::array<int, kMaxGroups> groupParent_{};
    std::array<float, kMaxGroups> groupGain_{};
    bool paused_ = false;
    std::uint64_t serial_ = 0;
    std::atomic<std::uint64_t> framesRendered_{0};
    std::atomic<int> activeVoices_{0};
};

}  // namespace gulch::audio
