/*
 * Checks AudioSystem as a game would use it: clips are added, sources are set up and played, and
 * time moves on in 60 Hz steps through Advance. Two views are compared throughout, the state a
 * source reports through IsPlaying and Position, and the number of voices the mixer holds. The
 * voice count is read after an Advance or Render, which lets the mixer catch up with the calls
 * made before. Render appears only where the actual samples matter, in the pause and lazy clip
 * tests.
 */
#include "platform/audio/audio_system.h"

#include "audio_test_util.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

using namespace gulch;
using namespace gulch::audio;
using gulch::audio::test::Sine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Time moves in whole frames, so the length is rounded to the nearest one: 0.2 s gives 12 steps.
// Plain truncation could lose a step when the float division lands just below a whole number.
void AdvanceFor(AudioSystem& a, float seconds) {
    const int steps = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < steps; ++i) a.Advance(kFrame);
}

// The members are initialized in order of declaration, so audio has to stay first: the others call
// it to get their ids.
struct Fixture {
    AudioSystem audio;
    ClipId half = audio.AddClip(Sine(0.5f));
    ClipId second = audio.AddClip(Sine(1.0f));
    SourceId src = audio.CreateSource();
};

}  // namespace

TEST(AudioSources, PlayStopAndHandles) {
    Fixture f;
    AudioSystem& a = f.audio;
    EXPECT_FLOAT_EQ(a.ClipLength(f.half), 0.5f);
    EXPECT_FALSE(a.IsPlaying(f.src));

    a.Play(f.src);  // no clip yet: nothing
    EXPECT_FALSE(a.IsPlaying(f.src));

    a.SetClip(f.src, f.half);
    a.Play(f.src);
    EXPECT_TRUE(a.IsPlaying(f.src));
    AdvanceFor(a, 0.2f);
    EXPECT_NEAR(a.Position(f.src), 0.2f, 1e-3);
    a.Stop(f.src);
    // The source reports the stop at once; the voice is checked one Advance later.
    EXPECT_FALSE(a.IsPlaying(f.src));
    EXPECT_EQ(a.Position(f.src), 0.f);
    a.Advance(kFrame);
    EXPECT_EQ(a.MixerVoices(), 0);

    // Playing again restarts rather than layering a second copy.
    a.Play(f.src);
    AdvanceFor(a, 0.1f);
    a.Play(f.src);
    a.Advance(kFrame);
    // One frame after the second Play the position is one frame, not 0.1 s plus one.
    EXPECT_NEAR(a.Position(f.src), kFrame, 1e-4);
    EXPECT_EQ(a.MixerVoices(), 1);

    // A destroyed handle stays dead even when its slot is reused.
    a.DestroySource(f.src);
    const SourceId reused = a.CreateSource();
    EXPECT_FALSE(a.Exists(f.src));
    EXPECT_TRUE(a.Exists(reused));
    EXPECT_NE(reused, f.src);
    // Calls through the dead handle must not reach the source that may now sit in its slot: that
    // one stays silent and keeps the default volume of 1.
    a.Play(f.src);
    a.SetVolume(f.src, 0.3f);
    EXPECT_FALSE(a.IsPlaying(reused));
    EXPECT_FLOAT_EQ(a.Volume(reused), 1.f);
    // The source was playing when it was destroyed, so zero voices here also shows that destroying
    // it ended its voice.
    a.Advance(kFrame);
    EXPECT_EQ(a.MixerVoices(), 0);

    LogCapture log;
    // A default Clip holds no samples; it is turned down with an invalid id and a log line.
    EXPECT_FALSE(a.AddClip(Clip{}).Valid());
    EXPECT_TRUE(log.Contains("refused a clip"));
}

TEST(AudioSources, NonLoopingStopsAtClipEnd) {
    Fixture f;
    f.audio.SetClip(f.src, f.half);
    f.audio.Play(f.src);
    AdvanceFor(f.audio, 0.4f);
    EXPECT_TRUE(f.audio.IsPlaying(f.src));
    EXPECT_EQ(f.audio.MixerVoices(), 1);
    // 0.4 s and 0.2 s make 0.6 s, past the 0.5 s clip. A source that has ended reports position 0,
    // not the clip length.
    AdvanceFor(f.audio, 0.2f);
    EXPECT_FALSE(f.audio.IsPlaying(f.src));
    EXPECT_EQ(f.audio.Position(f.src), 0.f);
    // The mixer's own voice ran out at the same moment the state says so.
    EXPECT_EQ(f.audio.MixerVoices(), 0);
}

TEST(AudioSources, LoopWraps) {
    Fixture f;
    f.audio.SetClip(f.src, f.half);
    f.audio.SetLoop(f.src, true);
    f.audio.Play(f.src);
    AdvanceFor(f.audio, 1.3f);
    EXPECT_TRUE(f.audio.IsPlaying(f.src));
    // 1.3 s is two full passes of 0.5 s plus 0.3 s.
    EXPECT_NEAR(f.audio.Position(f.src), 0.3f, 1e-3);
    EXPECT_EQ(f.audio.MixerVoices(), 1);

    // Turning the loop off lets the current pass finish.
    f.audio.SetLoop(f.src, false);
    // The pass stands at 0.3 s, so 0.25 s more takes it to 0.55 s, just beyond the end.
    AdvanceFor(f.audio, 0.25f);
    EXPECT_FALSE(f.audio.IsPlaying(f.src));
    EXPECT_EQ(f.audio.MixerVoices(), 0);
}

TEST(AudioSources, PitchChangesDuration) {
    struct Case { float pitch; float stillPlaying; float stopped; };
    // The 1 s clip lasts 1 / pitch seconds: 0.5 s at pitch 2 and 2 s at pitch 0.5. The two times
    // of each case lie just before and just after that end.
    for (const Case c : {Case{2.f, 0.45f, 0.55f}, Case{0.5f, 1.9f, 2.1f}, Case{1.f, 0.95f, 1.05f}}) {
        Fixture f;
        f.audio.SetClip(f.src, f.second);
        f.audio.SetPitch(f.src, c.pitch);
        f.audio.Play(f.src);
        AdvanceFor(f.audio, c.stillPlaying);
        EXPECT_TRUE(f.audio.IsPlaying(f.src)) << "pitch " << c.pitch;
        EXPECT_EQ(f.audio.MixerVoices(), 1) << "pitch " << c.pitch;
        AdvanceFor(f.audio, c.stopped - c.stillPlaying);
        EXPECT_FALSE(f.audio.IsPlaying(f.src)) << "pitch " << c.pitch;
        EXPECT_EQ(f.audio.MixerVoices(), 0) << "pitch " << c.pitch;
    }
}

TEST(AudioSources, PauseFreezesAndResumes) {
    Fixture f;
    AudioSystem& a = f.audio;
    const SourceId looped = a.CreateSource();
    a.SetClip(f.src, f.half);
    a.SetClip(looped, f.second);
    a.SetLoop(looped, true);
    a.Play(f.src);
    a.Play(looped);
    AdvanceFor(a, 0.2f);

    a.SetPaused(true);
    AdvanceFor(a, 1.0f);
    EXPECT_TRUE(a.IsPlaying(f.src));
    EXPECT_NEAR(a.Position(f.src), 0.2f, 1e-3);
    EXPECT_NEAR(a.Position(looped), 0.2f, 1e-3);
    // The buffer starts full of ones, so an RMS of zero means that a paused Render writes silence
    // instead of leaving the buffer alone.
    std::vector<float> out(2 * 256, 1.f);
    a.Render(out.data(), 256);
    EXPECT_EQ(test::Rms(out), 0.f);

    a.SetPaused(false);
    AdvanceFor(a, 0.25f);
    EXPECT_TRUE(a.IsPlaying(f.src));
    EXPECT_NEAR(a.Position(f.src), 0.45f, 1e-2);  // one render block of slack from the check above
    // 0.45 s plus 0.1 s passes the 0.5 s end, so the time spent paused has not counted.
    AdvanceFor(a, 0.1f);
    EXPECT_FALSE(a.IsPlaying(f.src));
    EXPECT_TRUE(a.IsPlaying(looped));
}

TEST(AudioSources, OneShotsLayerAndStopWithTheSource) {
    Fixture f;
    AudioSystem& a = f.audio;
    a.SetClip(f.src, f.second);
    a.PlayOneShot(f.src, f.half, 0.5f);
    a.PlayOneShot(f.src, f.half, 0.5f);
    a.Advance(kFrame);
    // IsPlaying also covers one-shots, while Position and the assigned clip belong to the source's
    // main playback and stay untouched.
    EXPECT_TRUE(a.IsPlaying(f.src));
    EXPECT_EQ(a.Position(f.src), 0.f);  // the source's own clip is not playing
    EXPECT_EQ(a.GetClipOf(f.src), f.second);
    EXPECT_EQ(a.MixerVoices(), 2);
    AdvanceFor(a, 0.55f);
    EXPECT_FALSE(a.IsPlaying(f.src));
    EXPECT_EQ(a.MixerVoices(), 0);

    a.Play(f.src);
    a.PlayOneShot(f.src, f.half);
    a.Advance(kFrame);
    // One voice for the main clip and one for the one-shot; Stop has to end both.
    EXPECT_EQ(a.MixerVoices(), 2);
    a.Stop(f.src);
    a.Advance(kFrame);
    EXPECT_FALSE(a.IsPlaying(f.src));
    EXPECT_EQ(a.MixerVoices(), 0);
}

TEST(AudioSources, SettingsAreClampedAndGroupsResolve) {
    Fixture f;
    AudioSystem& a = f.audio;
    a.SetVolume(f.src, 3.f);
    EXPECT_EQ(a.Volume(f.src), 1.f);
    a.SetPitch(f.src, -2.f);
    EXPECT_GT(a.Pitch(f.src), 0.f);
    a.SetGroup(f.src, GroupId{99});
    EXPECT_FALSE(a.Group(f.src).Valid());

    const GroupId sfx = a.CreateGroup("Sfx");
    EXPECT_EQ(a.FindGroup("Sfx"), sfx);
    EXPECT_EQ(a.FindGroup("Master"), a.MasterGroup());
    EXPECT_FALSE(a.FindGroup("Nope").Valid());

    LogCapture log;
    // Twenty requests exceed the limit of 16 whatever exists already, so the table is full by the
    // end even though Master and Sfx hold places in it.
    for (int i = 0; i < 20; ++i) a.CreateGroup("g");
    EXPECT_FALSE(a.CreateGroup("one too many").Valid());
    EXPECT_TRUE(log.Contains("all 16 groups"));
}

// A clip made on first use plays, ends and sounds exactly as one made up front;
// keeping time on the null device never makes it.
TEST(AudioClips, LazyClipIsMadeOnlyWhenHeard) {
    const Clip sine = Sine(0.5f, 330.f);
    AudioSystem eager, lazy;
    int made = 0;
    const ClipId e = eager.AddClip(sine);
    // Channels, sample rate and frame count are given up front, which is enough to work out length
    // and end without calling the function.
    const ClipId l = lazy.AddLazyClip(sine.channels, sine.sampleRate, sine.Frames(), [&] {
        ++made;
        return sine;
    });
    EXPECT_FLOAT_EQ(lazy.ClipLength(l), eager.ClipLength(e));
    const SourceId se = eager.CreateSource(), sl = lazy.CreateSource();
    eager.SetClip(se, e);
    lazy.SetClip(sl, l);
    eager.Play(se);
    lazy.Play(sl);
    AdvanceFor(eager, 0.2f);
    AdvanceFor(lazy, 0.2f);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(lazy.IsPlaying(sl));
    std::vector<float> a(2 * 480), b(2 * 480);
    eager.Render(a.data(), 480);
    lazy.Render(b.data(), 480);  // something mixes now: the clip is made and the voice heard
    EXPECT_EQ(made, 1);
    // Exact equality: after 0.2 s without samples the lazy voice must stand at the same position
    // as the eager one.
    EXPECT_EQ(a, b);
    AdvanceFor(eager, 0.4f);
    AdvanceFor(lazy, 0.4f);
    EXPECT_FALSE(lazy.IsPlaying(sl));
    EXPECT_EQ(lazy.MixerVoices(), eager.MixerVoices());
    // The assert keeps the next line from reading through a null pointer.
    ASSERT_NE(lazy.GetClip(l), nullptr);
    EXPECT_EQ(lazy.GetClip(l)->samples, sine.samples);
    // The clip is kept after first use, so neither later playback nor GetClip makes it again.
    EXPECT_EQ(made, 1);
}
