/*
 * Keeps the main thread's record of clips, sources and groups in vectors, and tells the mixer
 * about changes through MixCommands passed to Send. Public calls first resolve a handle through
 * Slot, GroupIndex or Find, then update the record, then send. Advance moves positions by its own
 * arithmetic and never reads them back from the mixer. Lazy clips played on the null device are
 * noted in playedSilent_, and ProvideSamples must deliver their samples before anything mixes. A
 * device switch therefore runs in a fixed order: close the old device, provide samples, start the
 * new one.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/mixer.h"
#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

namespace gulch::audio {
namespace {

constexpr std::uint32_t kSlotBits = 16;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

// Packs the generation into the high 16 bits and slot + 1 into the low 16, so no handle equals 0,
// the value for none. Slot 0 at generation 1 gives 0x00010001.
SourceId MakeId(std::uint32_t slot, std::uint16_t generation) {
    return SourceId{(static_cast<std::uint32_t>(generation) << kSlotBits) | (slot + 1)};
}

// The finite test comes first because std::clamp would pass NaN through. Infinity also becomes 0,
// not 1.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

AudioSystem::AudioSystem() : AudioSystem(Config{}) {}

AudioSystem::AudioSystem(const Config& config) : config_(config) {
    // The stored slot + 1 has to fit in 16 bits or it would spill into the generation. The upper
    // limit is 65534 sources, so the highest slot, 65533, is stored as 65534.
    config_.maxSources = std::clamp(config_.maxSources, 1, static_cast<int>(kSlotMask) - 1);
    // Neither vector outgrows this reservation, so creating and destroying sources does not
    // reallocate them.
    sources_.reserve(static_cast<std::size_t>(config_.maxSources));
    freeSlots_.reserve(static_cast<std::size_t>(config_.maxSources));
    groups_.reserve(kMaxGroups);
    // The master has to be the first entry: index 0 is handle 1, which MasterGroup returns, and
    // index 0 is also the fallback for unknown groups.
    groups_.push_back(GroupState{"Master", 1.f, 0});
    mixer_ = std::make_unique<Mixer>(kSampleRate, config_.commandCapacity);
    device_ = OpenNullDevice(*mixer_);
}

// What the worker opening a device hands back; it touches nothing else of the system.
struct AudioSystem::PendingOpen {
    struct ToMake {
        std::uint32_t clip = 0;
        std::function<Clip()> make;  // a copy: the slot's own may be called meanwhile
        Clip made;
    };
    std::vector<ToMake> clips;
    std::unique_ptr<AudioDevice> device;
    std::string line;  // the device's open or failure line, logged when it is adopted
    std::atomic<bool> done{false};
    std::thread worker;
};

AudioSystem::~AudioSystem() {
    // Destroying a std::thread that is still joinable terminates the program, so the join is
    // needed even though the result is thrown away.
    if (pending_) pending_->worker.join();  // its device closes with it, before the mixer
    pending_.reset();
    device_.reset();
}

// ---------------------------------------------------------------- devices

void AudioSystem::OpenDeviceInBackground() {
    if (pending_ || device_->Kind() == Backend::Sdl) return;
    auto pending = std::make_unique<PendingOpen>();
    // Sounds already playing silently first: they are the first heard.
    for (std::uint32_t id : playedSilent_) pending->clips.push_back({id, clips_[id - 1].make, {}});
    // Clips already made, and those queued by the loop above, are left out so the worker makes
    // none of them twice.
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (!clips_[i].clip && !clips_[i].playedSilent)
            pending->clips.push_back({static_cast<std::uint32_t>(i + 1), clips_[i].make, {}});
    PendingOpen* p = pending.get();
    Mixer* mixer = mixer_.get();
    // The raw pointer stays good when the unique_ptr moves into pending_ below, since the move
    // does not relocate the object. Until the join, the worker owns every field except done.
    p->worker = std::thread([p, mixer] {
        p->device = OpenSdlDevicePaused(*mixer, p->line);
        // If the device cannot open, no clip is rendered and the clips stay lazy.
        if (p->device)
            for (PendingOpen::ToMake& c : p->clips) c.made = c.make();
        // Set last, and with release order, so once Advance reads true the device, its line and
        // the made samples are complete and the join does not hold up the frame.
        p->done.store(true, std::memory_order_release);
    });
    pending_ = std::move(pending);
}

void AudioSystem::FinishOpeningDevice() {
    if (pending_) AdoptOpenedDevice();
}

void AudioSystem::AdoptOpenedDevice() {
    // Emptying pending_ first makes DeviceOpening false on both the success and the failure path,
    // and allows another attempt after a failure.
    std::unique_ptr<PendingOpen> p = std::move(pending_);
    p->worker.join();
    if (!p->device) {
        log::Error("{}", p->line);
        return;
    }
    // Clips are found again by id, because adding clips while the worker ran may have moved the
    // elements of clips_.
    for (PendingOpen::ToMake& c : p->clips) KeepMade(clips_[c.clip - 1], std::move(c.made));
    device_.reset();  // the null device stops keeping time before the SDL device pulls
    // This also makes clips that were added and played after the worker took its list. device_ is
    // null at this point, so nothing called from here may use ActiveBackend, which dereferences
    // it.
    ProvideSamples();
    device_ = std::move(p->device);
    log::Info("{}", p->line);
    device_->Start();
}

bool AudioSystem::OpenDevice(Backend backend) {
    // A background open may already have brought up the wanted device, in which case the next test
    // returns at once.
    FinishOpeningDevice();
    if (device_ && device_->Kind() == backend) return true;
    device_.reset();  // the old device must stop pulling before another one starts
    if (backend == Backend::Sdl) {
        // Voices started on the null device get their samples before the first callback mixes them.
        ProvideSamples();
        device_ = OpenSdlDevice(*mixer_);
        if (device_) return true;
    }
    device_ = OpenNullDevice(*mixer_);
    // Reached for a null request, which succeeds, or after SDL failed to open, which returns false
    // with the null device running.
    return backend == Backend::Null;
}

Backend AudioSystem::ActiveBackend() const { return device_->Kind(); }
std::string AudioSystem::DeviceName() const { return device_->Name(); }
std::uint64_t AudioSystem::FramesMixed() const { return mixer_->FramesRendered(); }

// ---------------------------------------------------------------- clips

ClipId AudioSystem::AddClip(Clip clip) {
    if (!clip.Valid()) {
        log::Error("audio: refused a clip with {} channels, {} Hz and {} samples", clip.channels, clip.sampleRate,
                   clip.samples.size());
        return {};
    }
    ClipSlot slot;
    slot.channels = clip.channels;
    slot.sampleRate = clip.sampleRate;
    slot.frames = clip.Frames();
    // The shape is copied out above because this move empties the clip. Holding it by pointer
    // keeps the sample address fixed when clips_ grows, which matters because play commands carry
    // that raw address.
    slot.clip = std::make_unique<Clip>(std::move(clip));
    clips_.push_back(std::move(slot));
    // Ids are the index plus one, so the first clip is 1 and 0 stays free for none.
    return ClipId{static_cast<std::uint32_t>(clips_.size())};
}

ClipId AudioSystem::AddLazyClip(int channels, int sampleRate, std::int64_t frames, std::function<Clip()> make) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || frames <= 0 || !make) {
        log::Error("audio: refused a clip with {} channels, {} Hz and {} frames", channels, sampleRate, frames);
        return {};
    }
    ClipSlot slot;
    slot.channels = channels;
    slot.sampleRate = sampleRate;
    slot.frames = frames;
    slot.make = std::move(make);
    clips_.push_back(std::move(slot));
    // A lazy clip played on the silent device waits in this list for its samples: room for every
    // one now, so a sound's first play in a frame takes nothing from the heap.
    if (playedSilent_.capacity() < clips_.size()) playedSilent_.reserve(2 * clips_.size());
    return ClipId{static_cast<std::uint32_t>(clips_.size())};
}

const AudioSystem::ClipSlot* AudioSystem::Slot(ClipId clip) const {
    if (clip.value == 0 || clip.value > clips_.size()) return nullptr;
    return &clips_[clip.value - 1];
}

const Clip* AudioSystem::GetClip(ClipId clip) const {
    const ClipSlot* s = Slot(clip);
    if (!s) return nullptr;
    // Runs make on the calling thread, so the first request for a lazy clip pays for its
    // rendering. Later ones return the kept copy.
    if (!s->clip) KeepMade(*s, s->make());
    return s->clip.get();
}

void AudioSystem::KeepMade(const ClipSlot& s, Clip made) const {
    // The first result wins: play commands may already have handed out its sample address, and
    // replacing it would free that memory.
    if (s.clip) return;
    if (made.channels != s.channels || made.sampleRate != s.sampleRate || made.Frames() != s.frames) {
        // Voices and lengths were reckoned with the promised shape: keep to it.
        log::Error("audio: a clip made on first use has {} channels, {} Hz and {} frames, not {}, {} and {}",
                   made.channels, made.sampleRate, made.Frames(), s.channels, s.sampleRate, s.frames);
        made.channels = s.channels;
        made.sampleRate = s.sampleRate;
        // Play commands state the promised frame count, so the buffer must hold that many. With
        // 100 stereo frames promised and 90 delivered, 180 floats grow to 200 with zeros at the
        // end; a longer result is cut. Samples are not converted to the promised rate or channel
        // count.
        made.samples.resize(static_cast<std::size_t>(s.frames * s.channels), 0.f);
    }
    s.clip = std::make_unique<Clip>(std::move(made));
}

const float* AudioSystem::SamplesToPlay(const ClipSlot& slot) {
    if (slot.clip) return slot.clip->samples.data();
    // The id comes from the element's address, so slot must be a reference into clips_, never a
    // copy.
    const auto id = static_cast<std::uint32_t>(&slot - clips_.data()) + 1;
    if (ActiveBackend() == Backend::Null) {
        // The flag keeps an id from entering the list twice, however often the clip is played.
        if (!slot.playedSilent) {
            clips_[id - 1].playedSilent = true;
            playedSilent_.push_back(id);
        }
        return nullptr;
    }
    return GetClip(ClipId{id})->samples.data();
}

void AudioSystem::ProvideSamples() {
    for (std::uint32_t id : playedSilent_) {
        // The flag is cleared together with the list below, so the two keep agreeing. The command
        // names the clip rather than a source, so one command per clip is enough.
        clips_[id - 1].playedSilent = false;
        MixCommand c;
        c.kind = MixCommand::Kind::Samples;
        c.clip = id;
        c.data = GetClip(ClipId{id})->samples.data();
        Send(c);
    }
    playedSilent_.clear();
}

float AudioSystem::ClipLength(ClipId clip) const {
    const ClipSlot* s = Slot(clip);
    return s ? static_cast<float>(static_cast<double>(s->frames) / s->sampleRate) : 0.f;
}

// ---------------------------------------------------------------- groups

int AudioSystem::GroupIndex(GroupId group) const {
    // Both none and an unknown handle give -1. Callers that need a route turn this into 0, the
    // master, with std::max.
    if (group.value == 0 || group.value > groups_.size()) return -1;
    return static_cast<int>(group.value) - 1;
}

GroupId AudioSystem::CreateGroup(std::string_view name, GroupId parent) {
    if (groups_.size() >= static_cast<std::size_t>(kMaxGroups)) {
        log::Error("audio: cannot create group '{}': all {} groups are in use", name, kMaxGroups);
        return {};
    }
    // A parent must already exist, so its index is lower than the new group's, and parents do not
    // change later. The chain to the master therefore cannot form a loop.
    const int parentIndex = std::max(GroupIndex(parent), 0);
    groups_.push_back(GroupState{std::string(name), 1.f, parentIndex});
    const int index = static_cast<int>(groups_.size()) - 1;
    MixCommand c;
    c.kind = MixCommand::Kind::GroupVolume;
    c.group = index;
    c.parent = parentIndex;
    c.volume = 1.f;
    Send(c);
    return GroupId{static_cast<std::uint32_t>(index + 1)};
}

// Names are not required to be unique; the earliest group with the name is returned.
GroupId AudioSystem::FindGroup(std::string_view name) const {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return GroupId{static_cast<std::uint32_t>(i + 1)};
    return {};
}

void AudioSystem::SetGroupVolume(GroupId group, float volume) {
    const int index = GroupIndex(group);
    if (index < 0) return;
    volume = Clamp01(volume);
    // Compared after clamping, so asking for 1.5 on a group already at 1 sends nothing.
    if (groups_[index].volume == volume) return;
    groups_[index].volume = volume;
    MixCommand c;
    c.kind = MixCommand::Kind::GroupVolume;
    c.group = index;
    c.parent = groups_[index].parent;
    c.volume = volume;
    Send(c);
}

float AudioSystem::GroupVolume(GroupId group) const {
    const int index = GroupIndex(group);
    return index < 0 ? 0.f : groups_[index].volume;
}

// ---------------------------------------------------------------- sources

AudioSystem::Source* AudioSystem::Find(SourceId id) {
    // The low half selects the slot and the high half must match its current generation. Once slot
    // 0 has been freed and reused, it answers to 0x00020001 and the old handle 0x00010001 finds
    // nothing.
    const std::uint32_t slot = (id.value & kSlotMask);
    if (slot == 0 || slot > sources_.size()) return nullptr;
    Source& s = sources_[slot - 1];
    return (s.alive && s.generation == (id.value >> kSlotBits)) ? &s : nullptr;
}

const AudioSystem::Source* AudioSystem::Find(SourceId id) const {
    return const_cast<AudioSystem*>(this)->Find(id);
}

SourceId AudioSystem::CreateSource() {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else if (sources_.size() < static_cast<std::size_t>(config_.maxSources)) {
        slot = static_cast<std::uint32_t>(sources_.size());
        sources_.emplace_back();
    } else {
        log::Error("audio: cannot create a source: all {} are in use", config_.maxSources);
        return {};
    }
    Source& s = sources_[slot];
    // The reset below would put the generation back to 1 and bring old handles to life again, so
    // it is carried across.
    const std::uint16_t generation = s.generation;
    s = Source{};
    s.generation = generation;
    s.alive = true;
    return MakeId(slot, generation);
}

void AudioSystem::DestroySource(SourceId id) {
    Source* s = Find(id);
    if (!s) return;
    const auto slot = static_cast<std::uint32_t>(s - sources_.data());
    // Commands name the slot without its generation, so the old voices are stopped before the slot
    // can go to another source.
    SendStop(slot);
    s->alive = false;
    // Generations run from 1 to 65535 and then return to 1, leaving out 0.
    s->generation = static_cast<std::uint16_t>(s->generation == 0xFFFF ? 1 : s->generation + 1);
    freeSlots_.push_back(slot);
}

bool AudioSystem::Exists(SourceId source) const { return Find(source) != nullptr; }

void AudioSystem::SendParams(std::uint32_t slot, const Source& s) {
    MixCommand c;
    c.kind = MixCommand::Kind::SourceParams;
    c.source = slot;
    c.volume = s.volume;
    c.pitch = s.pitch;
    c.loop = s.loop;
    c.group = std::max(GroupIndex(s.group), 0);
    Send(c);
}

void AudioSystem::SendStop(std::uint32_t slot) {
    MixCommand c;
    c.kind = MixCommand::Kind::StopSource;
    c.source = slot;
    Send(c);
}

void AudioSystem::SetClip(SourceId id, ClipId clip) {
    Source* s = Find(id);
    // Setting the clip the source already has returns here, so it does not interrupt playback.
    if (!s || s->clip == clip) return;
    Stop(id);
    // An unknown handle is stored as none, so Play can rely on Slot to tell whether there is
    // something to play.
    s->clip = Slot(clip) ? clip : ClipId{};
}

ClipId AudioSystem::GetClipOf(SourceId id) const {
    const Source* s = Find(id);
    return s ? s->clip : ClipId{};
}

void AudioSystem::SetLoop(SourceId id, bool loop) {
    Source* s = Find(id);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    SendParams(static_cast<std::uint32_t>(s - sources_.data()), *s);
}

bool AudioSystem::Loop(SourceId id) const {
    const Source* s = Find(id);
    return s && s->loop;
}

void AudioSystem::SetVolume(SourceId id, float volume) {
    Source* s = Find(id);
    volume = Clamp01(volume);
    if (!s || s->volume == volume) return;
    s->volume = volume;
    SendParams(static_cast<std::uint32_t>(s - sources_.data()), *s);
}

float AudioSystem::Volume(SourceId id) const {
    const Source* s = Find(id);
    return s ? s->volume : 0.f;
}

void AudioSystem::SetPitch(SourceId id, float pitch) {
    Source* s = Find(id);
    // NaN and both infinities become the normal pitch of 1 instead of a limit. The positive lower
    // bound keeps positions moving forward.
    pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 10.f) : 1.f;
    if (!s || s->pitch == pitch) return;
    s->pitch = pitch;
    SendParams(static_cast<std::uint32_t>(s - sources_.data()), *s);
}

float AudioSystem::Pitch(SourceId id) const {
    const Source* s = Find(id);
    return s ? s->pitch : 1.f;
}

void AudioSystem::SetGroup(SourceId id, GroupId group) {
    Source* s = Find(id);
    if (!s) return;
    // Unknown groups are reduced to none before the comparison, so repeating a bad handle sends
    // nothing new.
    if (GroupIndex(group) < 0) group = {};
    if (s->group == group) return;
    s->group = group;
    SendParams(static_cast<std::uint32_t>(s - sources_.data()), *s);
}

GroupId AudioSystem::Group(SourceId id) const {
    const Source* s = Find(id);
    return s ? s->group : GroupId{};
}

void AudioSystem::Play(SourceId id) {
    Source* s = Find(id);
    if (!s) return;
    const ClipSlot* clip = Slot(s->clip);
    if (!clip) return;
    s->playing = true;
    s->position = 0;
    MixCommand c;
    c.kind = MixCommand::Kind::PlayMain;
    c.source = static_cast<std::uint32_t>(s - sources_.data());
    c.clip = s->clip.value;
    // Null here when an unmade clip plays on the null device. Frames, channels and rate still go
    // along, so the voice can be timed without samples.
    c.data = SamplesToPlay(*clip);
    c.frames = clip->frames;
    c.channels = clip->channels;
    c.sampleRate = clip->sampleRate;
    c.volume = s->volume;
    c.pitch = s->pitch;
    c.loop = s->loop;
    c.group = std::max(GroupIndex(s->group), 0);
    Send(c);
}

void AudioSystem::Stop(SourceId id) {
    Source* s = Find(id);
    if (!s) return;
    s->playing = false;
    s->position = 0;
    s->oneShotRemaining = 0;
    SendStop(static_cast<std::uint32_t>(s - sources_.data()));
}

void AudioSystem::PlayOneShot(SourceId id, ClipId clipId, float volumeScale) {
    Source* s = Find(id);
    const ClipSlot* clip = Slot(clipId);
    if (!s || !clip) return;
    // One number covers all overlapping one-shots, so the longest remainder wins: with 0.5 s left,
    // starting a 1 s clip raises it to 1, while a 0.2 s clip leaves it at 0.5.
    s->oneShotRemaining = std::max(s->oneShotRemaining, static_cast<double>(ClipLength(clipId)));
    MixCommand c;
    c.kind = MixCommand::Kind::PlayOneShot;
    c.source = static_cast<std::uint32_t>(s - sources_.data());
    c.clip = clipId.value;
    c.data = SamplesToPlay(*clip);
    c.frames = clip->frames;
    c.channels = clip->channels;
    c.sampleRate = clip->sampleRate;
    c.volume = s->volume;
    // Unlike a source's volume, the scale has no upper limit; negative and non-finite values
    // become 0.
    c.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 0.f;
    c.pitch = s->pitch;
    c.group = std::max(GroupIndex(s->group), 0);
    Send(c);
}

bool AudioSystem::IsPlaying(SourceId id) const {
    const Source* s = Find(id);
    return s && (s->playing || s->oneShotRemaining > 0);
}

float AudioSystem::Position(SourceId id) const {
    const Source* s = Find(id);
    return s && s->playing ? static_cast<float>(s->position) : 0.f;
}

// ---------------------------------------------------------------- pause, time, mixing

void AudioSystem::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    MixCommand c;
    c.kind = MixCommand::Kind::Pause;
    c.paused = paused;
    Send(c);
}

void AudioSystem::Advance(float dt) {
    // Adoption comes before the time step, so this call's Pump already goes to the new device.
    if (pending_ && pending_->done.load(std::memory_order_acquire)) AdoptOpenedDevice();
    if (dt > 0 && !paused_) {
        for (Source& s : sources_) {
            if (!s.alive) continue;
            // The step is in clip seconds: at pitch 2, a frame of 0.05 s uses up 0.1 s of the
            // clip, for one-shots as well.
            const double step = static_cast<double>(dt) * s.pitch;
            if (s.oneShotRemaining > 0) s.oneShotRemaining = std::max(0.0, s.oneShotRemaining - step);
            if (!s.playing) continue;
            const double length = ClipLength(s.clip);
            s.position += step;
            if (s.position < length) continue;
            if (s.loop && length > 0) {
                // The remainder keeps the overshoot and copes with steps longer than the clip. In
                // a 2 s loop, 1.9 plus 0.2 lands on 0.1, and a position of 7 lands on 1.
                s.position = std::fmod(s.position, length);
            } else {
                s.playing = false;
                s.position = 0;
            }
        }
    }
    // Pumped while paused too, with the mixer already told of the pause by SetPaused. A zero,
    // negative or NaN dt is passed on as 0.
    device_->Pump(dt > 0 ? dt : 0.0);
}

void AudioSystem::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    if (device_->Kind() != Backend::Null) {
        log::Error("audio: Render is only allowed on the null device; the {} device mixes on its own thread",
                   device_->Name());
        std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.f);
        return;
    }
    ProvideSamples();  // whoever mixes on the null device hears every voice
    mixer_->Render(out, frames);
}

int AudioSystem::MixerVoices() const { return mixer_->ActiveVoices(); }

// A refused command is dropped and not retried, while the state its caller changed stays as it is.
// The flag limits the warning to one per run of refusals; the next accepted command arms it again.
void AudioSystem::Send(const MixCommand& command) {
    if (mixer_->Submit(command)) {
        warnedFull_ = false;
        return;
    }
    if (!warnedFull_) {
        log::Warning("audio: command queue full ({} waiting); dropping commands until the device catches up",
                     config_.commandCapacity);
        warnedFull_ = true;
    }
}

}  // namespace gulch::audio
