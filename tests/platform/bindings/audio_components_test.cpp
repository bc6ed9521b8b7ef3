/*
 * Plays AudioSource components through an Engine on the null audio device, so sound time moves
 * with the engine's steps and needs no hardware. Run advances playback, while Peak renders the mix
 * directly to hear what the sources produce. The two are separate because a source's changed
 * fields reach the mixer at the end of a frame, so a step must come before Peak when a field was
 * set.
 */
#include "platform/audio/audio_scene_system.h"
#include "platform/audio/game_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gulch::test {
namespace {

class AudioComponents : public ::testing::Test {
protected:
    void SetUp() override { system = audio::Install(engine, audio::Backend::Null); }
    AudioSource* Source(const char* clipName) {
        auto* s = engine.CreateObject("speaker")->AddComponent<AudioSource>();
        s->clip = engine.Assets().Load<AudioClip>(clipName);
        return s;
    }
    void Run(float seconds) {
        // Steps are 20 ms, and adding 0.5 rounds to the nearest whole number of them.
        for (int i = 0; i < int(seconds * 50 + 0.5f); ++i) engine.Step(0.02f);
    }
    // Loudest sample of a buffer mixed after one more, so gain changes have finished ramping.
    float Peak() {
        // Room for 2400 stereo frames; Render counts frames, not single samples.
        std::vector<float> buf(2 * 2400);
        system->Audio().Render(buf.data(), 2400);
        system->Audio().Render(buf.data(), 2400);
        float peak = 0.f;
        for (float v : buf) peak = std::max(peak, std::abs(v));
        return peak;
    }
    Engine engine;
    AudioSceneSystem* system = nullptr;
};

TEST_F(AudioComponents, InstallMakesTheGameClipsAndGroups) {
    for (std::string_view name : audio::kGameSoundNames) {
        auto* clip = engine.Assets().Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length, 0.f) << name;
    }
    for (const char* g : {"Master", "Music", "SFX"}) EXPECT_NE(engine.Assets().Load<AudioMixerGroup>(g), nullptr) << g;
}

TEST_F(AudioComponents, PlayRunsToTheClipsEndAndStopStops) {
    AudioSource* s = Source("Coin");
    float length = s->clip->length;
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Run(length * 0.5f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_GT(s->time(), 0.f);
    // The extra 0.1 s carries playback past the end even though both runs are rounded to whole
    // steps.
    Run(length * 0.5f + 0.1f);
    EXPECT_FALSE(s->IsPlaying());

    s->Play();
    Run(0.02f);
    s->Stop();
    // Checked without a step in between: Stop acts at once and also rewinds the time to zero.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->time(), 0.f);

    // Deactivating the object stops it too.
    s->Play();
    s->GetSceneObject().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioComponents, LoopPlayOnAwakeAndPitchFollowTheFields) {
    // The fields are set on a template so that playOnAwake is already true when the instance
    // wakes.
    auto* o = engine.CreateTemplate("music");
    auto* t = o->AddComponent<AudioSource>();
    t->clip = engine.Assets().Load<AudioClip>("Pop");
    t->loop = true;
    t->playOnAwake = true;
    AudioSource* s = engine.Instantiate(*o)->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsPlaying());
    Run(s->clip->length * 3.f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->time(), s->clip->length);

    // Fields changed between frames reach the source at the end of the frame.
    s->loop = false;
    s->pitch = 2.f;
    // At most one clip length is left, which takes half that time at double pitch. The extra 0.04
    // s is two frames, as the new fields arrive only at the end of the first.
    Run(s->clip->length * 0.5f + 0.04f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioComponents, GlobalPauseHoldsPlaybackAndTimeScaleDoesNot) {
    AudioSource* s = Source("BG");
    s->Play();
    Run(0.2f);
    float at = s->time();
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::Pause());
    Run(0.2f);
    // A paused source still counts as playing; its time stands still and the mix is silent.
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->time(), at);
    EXPECT_EQ(Peak(), 0.f);
    // The pause is static, not part of this engine, so it has to be released here.
    AudioListener::SetPause(false);

    engine.GetTime().timeScale = 0.f;
    Run(0.2f);
    // With a time scale of zero the sound still moves on by the full 0.2 s, so it follows unscaled
    // time.
    EXPECT_NEAR(s->time(), at + 0.2f, 1e-3f);
}

TEST_F(AudioComponents, GroupVolumeAndMuteSilenceTheirSources) {
    auto* sfx = engine.Assets().Load<AudioMixerGroup>("SFX");
    AudioSource* s = Source("BG");
    s->loop = true;
    s->outputAudioMixerGroup = sfx;
    s->Play();
    // Proves the source can be heard first, so the silence below really comes from the group or
    // the mute.
    EXPECT_GT(Peak(), 0.01f);

    sfx->SetVolume(0.f);
    EXPECT_EQ(sfx->Volume(), 0.f);
    // No step is needed here: a group's volume reaches the mixer directly.
    EXPECT_EQ(Peak(), 0.f);
    // Restored so that the next silence can come from the mute alone.
    sfx->SetVolume(1.f);

    s->mute = true;
    // Unlike the group's volume, mute is a field of the source and needs a frame to take effect.
    Run(0.02f);
    EXPECT_EQ(Peak(), 0.f);
    EXPECT_TRUE(s->IsPlaying());
}

}  // namespace
}  // namespace gulch::test
