// What the mixer produces: gains, resampling, and no allocation while mixing.
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer.h"
#include "platform/audio/spsc_queue.h"

#include "alloc_counter.h"
#include "audio_test_util.h"

#include <gtest/gtest.h>

#include <thread>

using namespace gulch::audio;
using gulch::audio::test::Rms;
using gulch::audio::test::Sine;
using gulch::audio::test::ZeroCrossings;

namespace {

// Output is interleaved stereo, hence two floats per frame. Playback carries on from one call to
// the next, so a second block continues where the first one stopped.
std::vector<float> RenderBlock(AudioSystem& a, int frames = 4800) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    a.Render(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, GroupAndSourceVolumesScaleOutput) {
    struct Case { float source; float group; float master; };
    // The case with all volumes at 1 must come first, because its level becomes the reference for
    // the others. With 0.5 three times the expected level is an eighth of it, and a group at 0
    // must give silence.
    const Case cases[] = {{1, 1, 1}, {1, 0.5f, 1}, {1, 1, 0.25f}, {0.5f, 0.5f, 0.5f}, {1, 0, 1}};
    float reference = 0;
    for (const Case& c : cases) {
        AudioSystem a;
        const ClipId clip = a.AddClip(Sine(1.f, 440.f));
        const GroupId music = a.CreateGroup("Music");
        const SourceId s = a.CreateSource();
        a.SetClip(s, clip);
        a.SetGroup(s, music);
        a.SetVolume(s, c.source);
        a.SetGroupVolume(music, c.group);
        a.SetGroupVolume(a.MasterGroup(), c.master);
        // The volumes are set before Play and the very first block is measured, so a new voice has
        // to start at its final gain instead of gliding up to it.
        a.Play(s);
        const float rms = Rms(RenderBlock(a));
        if (reference == 0) reference = rms;
        EXPECT_NEAR(rms, reference * c.source * c.group * c.master, 1e-3)
            << c.source << " " << c.group << " " << c.master;
    }
    // A sine's RMS is its amplitude divided by the square root of 2, here about 0.354.
    EXPECT_NEAR(reference, 0.5f / std::sqrt(2.f), 1e-3);  // mono sine of 0.5 lands on both channels unchanged
}

TEST(Mixer, NestedGroupsMultiply) {
    AudioSystem a;
    const ClipId clip = a.AddClip(Sine(1.f));
    const GroupId sfx = a.CreateGroup("Sfx");
    const GroupId ui = a.CreateGroup("Ui", sfx);
    const SourceId s = a.CreateSource();
    a.SetClip(s, clip);
    // The source belongs to Ui, whose parent is Sfx, so both group volumes apply: 0.5 * 0.5 =
    // 0.25.
    a.SetGroup(s, ui);
    a.Play(s);
    const float full = Rms(RenderBlock(a));
    a.SetGroupVolume(sfx, 0.5f);
    a.SetGroupVolume(ui, 0.5f);
    RenderBlock(a, 64);  // the gain glides to the new value over one block
    EXPECT_NEAR(Rms(RenderBlock(a)), full * 0.25f, 1e-3);
}

TEST(Mixer, PitchResamples) {
    for (float pitch : {0.5f, 1.f, 2.f}) {
        AudioSystem a;
        // At pitch 2 the 2 s clip still lasts 1 s, so the measured block never reaches its end.
        const ClipId clip = a.AddClip(Sine(2.f, 500.f));
        const SourceId s = a.CreateSource();
        a.SetClip(s, clip);
        a.SetPitch(s, pitch);
        a.Play(s);
        // 0.1 s of a 500 Hz sine has 100 sign changes; pitch scales that count.
        const int crossings = ZeroCrossings(RenderBlock(a), 2, 0);
        // Two crossings of slack cover the edges of the block, where a sign change may fall just
        // inside or outside.
        EXPECT_NEAR(crossings, 100 * pitch, 2) << "pitch " << pitch;
    }
}

// A ramp clip makes every read visible: out[k] must be the clip at k * pitch, wrapped or ended.
TEST(Mixer, ReadsInterpolateWrapAndEnd) {
    struct Case { float pitch; bool loop; };
    for (const Case c : {Case{1.f, true}, Case{1.f, false}, Case{0.5f, true}, Case{0.5f, false}, Case{1.5f, true}}) {
        AudioSystem a;
        Clip ramp;
        for (int i = 0; i < 100; ++i) ramp.samples.push_back(0.01f * static_cast<float>(i));
        const SourceId s = a.CreateSource();
        a.SetClip(s, a.AddClip(std::move(ramp)));
        a.SetLoop(s, c.loop);
        a.SetPitch(s, c.pitch);
        a.Play(s);
        std::vector<float> out(2 * 300);
        // Rendering in three blocks of 100 frames makes the read position carry over block edges.
        // At pitch 1.5 the first block ends at 150, which is 50 frames into the second pass.
        for (int block = 0; block < 3; ++block) a.Render(out.data() + 200 * block, 100);
        for (int k = 0; k < 300; ++k) {
            const double pos = k * static_cast<double>(c.pitch);
            double want = 0;
            // For pitch 1.5 and k = 67 the position is 100.5, which wraps to 0.5 and reads halfway
            // between 0 and 0.01, so 0.005. Without a loop, a position of 100 or more is silence.
            if (c.loop || pos < 100) {
                const double p = std::fmod(pos, 100.0);
                const int i0 = static_cast<int>(p);
                // The last frame blends towards zero even when the clip does not loop: at pitch
                // 0.5 and k = 199 the position is 99.5, halfway from 0.99 to 0, so 0.495.
                const double next = i0 + 1 < 100 ? 0.01 * (i0 + 1) : 0.0;  // the loop wraps to ramp[0] = 0
                want = 0.01 * i0 + (next - 0.01 * i0) * (p - i0);
            }
            ASSERT_NEAR(out[2 * static_cast<std::size_t>(k)], want, 1e-5)
                << "pitch " << c.pitch << (c.loop ? " loop" : "") << " frame " << k;
            // A mono clip has to reach both channels with the very same value.
            ASSERT_EQ(out[2 * static_cast<std::size_t>(k)], out[2 * static_cast<std::size_t>(k) + 1]);
        }
        // Even at pitch 0.5 the 300 output frames cover 150 clip frames, so a voice without loop
        // has ended by now.
        EXPECT_EQ(a.MixerVoices(), c.loop ? 1 : 0);
    }
}

TEST(Mixer, StereoClipsKeepTheirChannels) {
    AudioSystem a;
    Clip stereo;
    stereo.channels = 2;
    for (int i = 0; i < 4800; ++i) {
        stereo.samples.push_back(0.5f);
        stereo.samples.push_back(-0.25f);
    }
    const SourceId s = a.CreateSource();
    a.SetClip(s, a.AddClip(std::move(stereo)));
    a.Play(s);
    const std::vector<float> out = RenderBlock(a, 100);
    // Indices 20 and 21 are left and right of frame 10. Both channels hold a constant, so any
    // mixing between them would show.
    EXPECT_FLOAT_EQ(out[20], 0.5f);
    EXPECT_FLOAT_EQ(out[21], -0.25f);
}

TEST(Mixer, VoiceLimitStealsOneShotsFirst) {
    AudioSystem a;
    const ClipId clip = a.AddClip(Sine(1.f));
    const SourceId music = a.CreateSource();
    a.SetClip(music, clip);
    a.SetLoop(music, true);
    a.Play(music);
    const SourceId shots = a.CreateSource();
    // The music started before the flood, so a rule that simply dropped the oldest voice would
    // have taken it.
    for (int i = 0; i < 100; ++i) a.PlayOneShot(shots, clip);
    RenderBlock(a, 16);
    EXPECT_EQ(a.MixerVoices(), kMaxVoices);
    // With the one-shots stopped, the one voice left can only be the music.
    a.Stop(shots);
    RenderBlock(a, 16);
    EXPECT_EQ(a.MixerVoices(), 1);  // the looping music survived the flood
}

TEST(Mixer, RenderDoesNotAllocate) {
    AudioSystem a;
    const ClipId clip = a.AddClip(Sine(0.2f));
    const GroupId g = a.CreateGroup("Sfx");
    std::vector<SourceId> sources;
    for (int i = 0; i < 8; ++i) sources.push_back(a.CreateSource());
    std::vector<float> out(2 * 512);

    // Clips, groups, sources and vectors are made before this call, because creating them may
    // allocate. Switching on also resets the count to zero.
    test::CountAllocations(true);
    for (int frame = 0; frame < 120; ++frame) {
        for (SourceId s : sources) {
            a.SetClip(s, clip);
            a.SetGroup(s, g);
            a.SetVolume(s, 0.3f + 0.001f * static_cast<float>(frame));
            // Restarts and a steady stream of overlapping one-shots run through the loop, so
            // starting and ending voices is covered as well as plain mixing.
            if (frame % 10 == 0) a.Play(s);
            a.PlayOneShot(s, clip, 0.5f);
        }
        a.SetGroupVolume(g, 0.5f + 0.002f * static_cast<float>(frame));
        a.Render(out.data(), 512);
        a.Advance(1.f / 60.f);
    }
    // Counting stops before the check, so the count covers the loop alone.
    test::CountAllocations(false);
    EXPECT_EQ(test::Allocations(), 0);
}

TEST(SpscQueue, KeepsOrderAcrossThreads) {
    SpscQueue<int> q(64);
    EXPECT_EQ(q.Capacity(), 64u);
    constexpr int kCount = 200000;
    std::thread producer([&] {
        // Push returns false when the queue is full, and i moves on only after a success, so no
        // value is skipped. With 64 slots for 200000 values the queue wraps round thousands of
        // times.
        for (int i = 0; i < kCount;)
            if (q.Push(i)) ++i;
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kCount) {
        int v;
        // After a failed Pop, v may still be uninitialized, so it must not be compared.
        if (!q.Pop(v)) continue;
        // A wrong value is remembered without leaving the loop. If the consumer stopped early, the
        // producer would spin on a full queue and join would never return.
        inOrder = inOrder && v == expected;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);

    // All of the requested capacity is usable: two values fit into a queue of 2, and the third is
    // turned down.
    SpscQueue<int> small(2);
    EXPECT_TRUE(small.Push(1));
    EXPECT_TRUE(small.Push(2));
    EXPECT_FALSE(small.Push(3));
}

// The null device advances instead of rendering: what is heard afterwards, and
// when a voice ends, must not tell the two apart.
TEST(Mixer, AdvanceMovesPlaybackExactlyAsRender) {
    std::vector<float> clip(1000);
    for (std::size_t i = 0; i < clip.size(); ++i) clip[i] = std::sin(0.05f * static_cast<float>(i));
    for (bool loop : {false, true}) {
        Mixer rendered(48000), advanced(48000);
        MixCommand play;
        play.kind = MixCommand::Kind::PlayMain;
        play.loop = loop;
        // The command carries a bare pointer to the samples; clip is declared outside the loop and
        // so outlives both mixers.
        play.data = clip.data();
        play.frames = static_cast<std::int64_t>(clip.size());
        play.sampleRate = 44100;
        // Each output frame moves 44100 / 48000 * 1.37, about 1.259 clip frames, so the fractional
        // part of the position has to match too. Without a loop the 1000 frames run out after
        // about 795 output frames, inside the third block of 333.
        play.pitch = 1.37f;
        play.volume = 0.8f;
        rendered.Submit(play);
        advanced.Submit(play);
        std::vector<float> a(2 * 333), b(2 * 333);
        for (int block = 0; block < 6; ++block) {
            rendered.Render(a.data(), 333);
            advanced.Advance(333);
            // Compared after each block, so that a voice ending one block early or late is caught
            // even though both counts agree at the end.
            EXPECT_EQ(rendered.ActiveVoices(), advanced.ActiveVoices()) << "loop " << loop << " block " << block;
        }
        EXPECT_EQ(rendered.ActiveVoices(), loop ? 1 : 0);
        rendered.Render(a.data(), 333);
        advanced.Render(b.data(), 333);
        // Exact equality, not closeness: Advance must leave the same position and gain behind as
        // Render. In the looping case both stand about 515 frames into the third pass.
        EXPECT_EQ(a, b) << "loop " << loop;
        EXPECT_EQ(rendered.FramesRendered(), advanced.FramesRendered());
    }
}
