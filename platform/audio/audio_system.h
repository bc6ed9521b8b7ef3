#pragma once
// The audio system: clips, sources, mixer groups and a global pause, addressed
// by small handles. Everything here is called on the main thread.
//
// Timekeeping: the main thread owns the playback state. Advance(dt) moves every
// playing source's position by dt * pitch (seconds of the clip); a non-looping
// source stops at its clip's end, a looping one wraps. IsPlaying and Position
// read that state, so they are identical whichever device is open. The device
// only mixes: commands reach the audio thread through a lock-free queue, and
// its voices follow the same clips at the same pitch, so what is heard tracks
// the reported state to within one device buffer. Call Advance with unscaled
// frame time: sounds do not slow down with the game's time scale.
//
// Clips stay in memory for the life of the system (there is no unloading), so
// a handle never dangles. Handles of destroyed sources read as invalid.
#include "platform/audio/audio_device.h"
#include "platform/audio/clip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::audio {

class Mixer;
struct MixCommand;

struct ClipId {
    std::uint32_t value = 0;  // 0 = none
    bool Valid() const { return value != 0; }
    friend bool operator==(ClipId, ClipId) = default;
};

struct SourceId {
    std::uint32_t value = 0;  // 0 = none; slot + generation otherwise
    bool Valid() const { return value != 0; }
    friend bool operator==(SourceId, SourceId) = default;
};

struct GroupId {
    std::uint32_t value = 0;  // 0 = no group: the source plays straight into the master
    bool Valid() const { return value != 0; }
    friend bool operator==(GroupId, GroupId) = default;
};

class AudioSystem {
public:
    struct Config {
        int maxSources = 1024;
        std::size_t commandCapacity = 4096;  // commands that may wait between two device callbacks
    };

    // Starts on the null device.
    AudioSystem();
    explicit AudioSystem(const Config& config);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // --- devices
    // Switches to the given device. Asking for SDL when it cannot open logs one
    // line, keeps (or falls back to) the null device and returns false.
    bool OpenDevice(Backend backend);
    // Opens the SDL device on a worker thread, with the samples of every clip still to be made,
    // so a window's start does not wait for the driver or the synthesizer. Until then the null
    // device keeps time (state and positions as ever); the first Advance after the device is
    // ready switches to it, or, when it cannot open, logs the same one line as OpenDevice and
    // stays on the null device. Another OpenDevice, FinishOpeningDevice or the system's end
    // waits for the worker first; no other SDL audio may start or stop meanwhile.
    void OpenDeviceInBackground();
    bool DeviceOpening() const { return pending_ != nullptr; }
    // Waits for a device being opened in the background and switches to it (or reports why not).
    void FinishOpeningDevice();
    Backend ActiveBackend() const;
    std::string DeviceName() const;
    // Frames the mixer has produced so far (grows on its own while an SDL device runs).
    std::uint64_t FramesMixed() const;

    // --- clips
    // Takes ownership of a clip; an invalid clip (no frames, bad rate or channels) logs an error and returns none.
    ClipId AddClip(Clip clip);
    // A clip made on first use: its shape is known now, `make` renders its
    // samples (channels, rate and frames as given) the first time something
    // needs them: GetClip, or playing it on a device that mixes. The null
    // device plays it without samples, so headless runs never render it (a
    // voice started so gets its samples as soon as anything mixes it).
    ClipId AddLazyClip(int channels, int sampleRate, std::int64_t frames, std::function<Clip()> make);
    // Length in seconds; 0 for none.
    float ClipLength(ClipId clip) const;
    // The clip's samples (a lazy clip is made now), or null for none.
    const Clip* GetClip(ClipId clip) const;

    // --- mixer groups
    // The master group every other group and every ungrouped source ends in.
    GroupId MasterGroup() const { return GroupId{1}; }
    // A new group feeding parent (none = master); up to 15 besides the master, else none and an error line.
    GroupId CreateGroup(std::string_view name, GroupId parent = {});
    // Finds a group by its name ("Master" for the master); none if unknown.
    GroupId FindGroup(std::string_view name) const;
    // A group's own volume (clamped to 0..1); the heard gain is the product along the chain to the master.
    void SetGroupVolume(GroupId group, float volume);
    float GroupVolume(GroupId group) const;

    // --- sources
    // A new stopped source: no clip, volume 1, pitch 1, not looping, no group.
    SourceId CreateSource();
    // Stops and frees the source; its handle (and copies) become invalid.
    void DestroySource(SourceId source);
    bool Exists(SourceId source) const;

    // Setting a clip stops the source.
    void SetClip(SourceId source, ClipId clip);
    ClipId GetClipOf(SourceId source) const;
    void SetLoop(SourceId source, bool loop);
    bool Loop(SourceId source) const;
    // Clamped to 0..1.
    void SetVolume(SourceId source, float volume);
    float Volume(SourceId source) const;
    // Playback speed and resampling factor, clamped to 0.01..10; 2 plays an octave up in half the time.
    void SetPitch(SourceId source, float pitch);
    float Pitch(SourceId source) const;
    // Output group; none routes to the master.
    void SetGroup(SourceId source, GroupId group);
    GroupId Group(SourceId source) const;

    // Plays the source's clip from its start (a playing source restarts). No clip: nothing.
    void Play(SourceId source);
    // Stops the source's clip and its one-shots; the position returns to 0.
    void Stop(SourceId source);
    // Plays clip once through the source at source volume * volumeScale, leaving its own clip alone.
    void PlayOneShot(SourceId source, ClipId clip, float volumeScale = 1.f);
    // True while the clip plays (also while paused) or a one-shot of the source is still sounding.
    bool IsPlaying(SourceId source) const;
    // Position in the source's clip in seconds; 0 when stopped.
    float Position(SourceId source) const;

    // --- global pause
    // While paused every source keeps its position and the output is silent; resuming continues where it was.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    // --- time and mixing
    // Moves playback by dt seconds (see the note at the top) and lets the null device mix them.
    void Advance(float dt);
    // Mixes frames of stereo into out (2 * frames floats) straight from the mixer, for tests
    // and tools. Only while the null device is open; otherwise fills silence and logs an error.
    void Render(float* out, int frames);
    // Voices the mixer was sounding at the end of its last buffer (at most 64; when more are
    // asked for, the oldest one-shot, else the oldest voice, is cut).
    int MixerVoices() const;

private:
    struct Source {
        std::uint16_t generation = 1;
        bool alive = false;
        bool loop = false;
        bool playing = false;
        ClipId clip;
        GroupId group;
        float volume = 1.f;
        float pitch = 1.f;
        double position = 0;          // seconds into the clip
        double oneShotRemaining = 0;  // clip seconds left of the longest one-shot
    };
    struct GroupState {
        std::string name;
        float volume = 1.f;
        int parent = 0;
    };

    Source* Find(SourceId id);
    const Source* Find(SourceId id) const;
    int GroupIndex(GroupId group) const;  // -1 if unknown
    void Send(const MixCommand& command);
    void SendParams(std::uint32_t slot, const Source& s);
    void SendStop(std::uint32_t slot);

    Config config_;
    struct ClipSlot {
        mutable std::unique_ptr<Clip> clip;  // null until a lazy clip is made
        std::function<Clip()> make;
        int channels = 1;
        int sampleRate = kSampleRate;
        std::int64_t frames = 0;
        bool playedSilent = false;
    };
    const ClipSlot* Slot(ClipId clip) const;
    // What a play command needs: the samples, unless the device only keeps time.
    const float* SamplesToPlay(const ClipSlot& slot);
    // Makes the clips played without samples and hands them to their voices.
    void ProvideSamples();
    // Keeps a lazy clip's made samples (to the promised shape) unless it was made meanwhile.
    void KeepMade(const ClipSlot& slot, Clip made) const;
    struct PendingOpen;
    void AdoptOpenedDevice();
    std::vector<std::uint32_t> playedSilent_;  // clip ids played without samples
    std::vector<ClipSlot> clips_;
    std::vector<Source> sources_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GroupState> groups_;
    bool paused_ = false;
    bool warnedFull_ = false;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<AudioDevice> device_;  // after mixer_: closed before the mixer goes away
    std::unique_ptr<PendingOpen> pending_;  // a device being opened on a worker thread
};

}  // namespace gulch::audio
