/*
 * Bridges AudioSource components and the audio system. Register gives a component a source handle
 * and puts it on the list that Render walks each frame. Sync compares the component's fields with
 * the values it last pushed and sends the ones that differ. Render syncs the whole list before
 * advancing time, so a frame's changes apply to that frame's step. Install builds the system once
 * per engine and turns clips and groups into named assets.
 */
#include "platform/audio/audio_scene_system.h"

#include "platform/core/slot_list.h"

#include "platform/audio/game_sounds.h"
#include "platform/core/log.h"

namespace gulch {

AudioSceneSystem::AudioSceneSystem() { sources_.reserve(256); }

AudioSceneSystem::~AudioSceneSystem() {
    // Components can outlive this system, so their back pointers are cleared here.
    for (AudioSource* s : sources_) s->system_ = nullptr;
}

void AudioSceneSystem::Register(AudioSource& s) {
    if (s.system_) return;
    s.id_ = audio_.CreateSource();
    if (!s.id_.Valid()) return;  // the audio system logged why
    s.system_ = this;
    // These must equal the state CreateSource gives a new source. A stale value matching the field
    // would make Sync skip it and leave the source on its default.
    s.syncedClip_ = {};
    s.syncedGroup_ = {};
    s.syncedVolume_ = 1.f;
    s.syncedPitch_ = 1.f;
    s.syncedLoop_ = false;
    SlotListAdd(sources_, s, &AudioSource::slot_);
    Sync(s);
}

void AudioSceneSystem::Unregister(AudioSource& s) {
    if (s.system_ != this) return;
    audio_.DestroySource(s.id_);
    SlotListRemove(sources_, s, &AudioSource::slot_);
    s.system_ = nullptr;
    s.id_ = {};
}

void AudioSceneSystem::Sync(AudioSource& s) {
    const AudioClip* c = s.clip.Get();
    audio::ClipId clip = c ? c->id : audio::ClipId{};
    if (!(clip == s.syncedClip_)) {
        audio_.SetClip(s.id_, clip);
        s.syncedClip_ = clip;
    }
    const AudioMixerGroup* g = s.outputAudioMixerGroup.Get();
    audio::GroupId group = g ? g->id : audio::GroupId{};
    if (!(group == s.syncedGroup_)) {
        audio_.SetGroup(s.id_, group);
        s.syncedGroup_ = group;
    }
    float volume = s.mute ? 0.f : s.volume;
    if (volume != s.syncedVolume_) {
        audio_.SetVolume(s.id_, volume);
        s.syncedVolume_ = volume;
    }
    // The raw field is remembered, not the clamped result: a pitch of 20 is sent once, plays as
    // 10, and is not sent again next frame.
    if (s.pitch != s.syncedPitch_) {
        audio_.SetPitch(s.id_, s.pitch);
        s.syncedPitch_ = s.pitch;
    }
    if (s.loop != s.syncedLoop_) {
        audio_.SetLoop(s.id_, s.loop);
        s.syncedLoop_ = s.loop;
    }
}

void AudioSceneSystem::Render(Engine& engine) {
    for (AudioSource* s : sources_) Sync(*s);
    audio_.Advance(engine.GetTime().unscaledDeltaTime);
}

namespace audio {

AudioSceneSystem* Install(Engine& engine, Backend backend) {
    if (auto* existing = engine.GetSystem<AudioSceneSystem>()) return existing;
    auto* sys = engine.AddSystem(std::make_unique<AudioSceneSystem>());
    AudioSystem& a = sys->Audio();
    // The result can be ignored, because a failed open leaves the null device in place.
    if (backend != Backend::Null) a.OpenDevice(backend);
    for (const NamedClip& nc : AddRecipes(a, ParseRecipes(GameSoundRecipesJson()))) {
        if (!nc.clip.Valid()) continue;
        if (auto* asset = engine.Assets().Create<AudioClip>(nc.name)) {
            asset->id = nc.clip;
            asset->length = a.ClipLength(nc.clip);
        }
    }
    const GroupId groups[] = {a.MasterGroup(), a.CreateGroup("Music"), a.CreateGroup("SFX")};
    const char* names[] = {"Master", "Music", "SFX"};
    for (int i = 0; i < 3; ++i)
        if (auto* asset = engine.Assets().Create<AudioMixerGroup>(names[i])) asset->id = groups[i];
    return sys;
}

}  // namespace audio
}  // namespace gulch
