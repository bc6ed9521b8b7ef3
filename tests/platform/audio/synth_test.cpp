/*
 * Turns JSON sound recipes into clips with ParseRecipes and Synthesize and judges the samples by
 * measurement: length, peak, RMS and zero crossings, so a change of timbre need not break a test.
 * The built-in game sounds go through the whole path, ending as named clips in an AudioSystem. The
 * other tests build small recipes, as JSON or directly as Recipe and Tone values, to isolate a
 * single rule. Bad input is expected to give a usable result plus a log line, so a LogCapture has
 * to exist before the call that logs.
 */
#include "platform/audio/game_sounds.h"
#include "platform/audio/synth.h"

#include "audio_test_util.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace gulch;
using namespace gulch::audio;
using gulch::audio::test::Rms;
using gulch::audio::test::ZeroCrossings;

// The recipes and kGameSoundNames are parallel lists, equal in count and order. The size check is
// an ASSERT because the loop indexes the names by recipe position.
TEST(Synth, GameSoundsAreAllThereAndAudible) {
    const std::vector<Recipe> recipes = ParseRecipes(GameSoundRecipesJson());
    ASSERT_EQ(recipes.size(), kGameSoundNames.size());
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const Recipe& r = recipes[i];
        EXPECT_EQ(r.name, kGameSoundNames[i]);
        const Clip c = Synthesize(r);
        ASSERT_TRUE(c.Valid()) << r.name;
        EXPECT_GT(c.Length(), 0.03f) << r.name;
        EXPECT_GT(Rms(c.samples), 0.01f) << r.name;
        float peak = 0;
        bool finite = true;
        for (float s : c.samples) {
            peak = std::max(peak, std::abs(s));
            // Tracked apart from the peak because std::max(peak, NaN) keeps the old peak, so a NaN
            // sample would pass the limit unnoticed.
            finite = finite && std::isfinite(s);
        }
        EXPECT_TRUE(finite) << r.name;
        EXPECT_LE(peak, 0.951f) << r.name;
        // A loop runs on into its own start, so just the one-shot sounds have to fade out by their
        // last sample.
        if (!r.loop) {
            EXPECT_LT(std::abs(c.samples.back()), 0.01f) << r.name << " ends with a click";
        }
    }
    // Index 7 must stay the recipe named BG: its length is compared with that clip's below.
    // Reordering the game sounds means changing this index.
    const Clip music = Synthesize(recipes[7]);
    EXPECT_TRUE(recipes[7].loop);
    EXPECT_EQ(music.channels, 2);
    EXPECT_GE(music.Length(), 8.f);
    EXPECT_LE(music.Length(), 16.f);

    AudioSystem audio;
    const std::vector<NamedClip> clips = AddRecipes(audio, recipes);
    EXPECT_NEAR(audio.ClipLength(FindClip(clips, "BG")), music.Length(), 1e-4);
    // An unknown name yields an invalid id, which callers can test for.
    EXPECT_FALSE(FindClip(clips, "Banjo").Valid());
}

TEST(Synth, LengthFollowsTheRecipe) {
    struct Case { const char* json; float seconds; };
    // At 120 bpm a beat is 0.5 s, so the 1 + 1 + 2 beats of the longer track make a 2 s loop, and
    // its 1 s release adds nothing. At 60 bpm, three repeats of half a beat give 1.5 s. An
    // explicit length wins over the notes: the 2 s tone is cut at 0.75 s.
    const Case cases[] = {
        // start + duration + release
        {R"([{"tones":[{"start":0.1,"duration":0.3,"envelope":{"release":0.1}}]}])", 0.5f},
        // the arpeggio's last note starts 2 * 0.1 s late
        {R"([{"tones":[{"chord":[0,4,7],"arpeggio":0.1,"duration":0.2,"envelope":{"release":0.1}}]}])", 0.5f},
        // a loop ends with its longest track, whatever rings on
        {R"([{"bpm":120,"loop":true,"tracks":[{"notes":"C4:1 D4:1 | E4:2","envelope":{"release":1}},{"notes":"C3:1"}]}])", 2.f},
        {R"([{"bpm":60,"loop":true,"tracks":[{"notes":"x:0.5","repeat":3}]}])", 1.5f},
        {R"([{"length":0.75,"tones":[{"duration":2}]}])", 0.75f},
    };
    for (const Case& c : cases) {
        const std::vector<Recipe> r = ParseRecipes(c.json);
        ASSERT_EQ(r.size(), 1u) << c.json;
        EXPECT_NEAR(Synthesize(r[0]).Length(), c.seconds, 1e-4) << c.json;
    }
}

TEST(Synth, WavesHaveTheirPitch) {
    struct Case { Wave wave; float hz; };
    for (const Case c : {Case{Wave::Sine, 1000}, Case{Wave::Square, 500}, Case{Wave::Triangle, 250}, Case{Wave::Saw, 300}}) {
        Recipe r;
        Tone t;
        t.wave = c.wave;
        t.freq = c.hz;
        t.duration = 1.f;
        t.envelope = {0, 0, 1, 0};
        r.tones.push_back(t);
        const Clip clip = Synthesize(r);
        // Each cycle crosses zero twice, so one second at 1000 Hz should give 2000 crossings, give
        // or take 10.
        EXPECT_NEAR(ZeroCrossings(clip.samples), 2 * c.hz, 0.01 * c.hz) << static_cast<int>(c.wave);
    }

    // A slide from 200 to 800 Hz crosses zero far more often in its second half.
    Recipe slide;
    Tone up;
    up.freq = 200;
    up.freqEnd = 800;
    up.duration = 1.f;
    up.envelope = {0, 0, 1, 0};
    slide.tones.push_back(up);
    const Clip s = Synthesize(slide);
    const std::vector<float> first(s.samples.begin(), s.samples.begin() + 24000);
    const std::vector<float> second(s.samples.begin() + 24000, s.samples.end());
    // A linear slide would average 350 Hz in the first half and 650 Hz in the second, a ratio of
    // about 1.86, so the bound of 1.8 is tight.
    EXPECT_GT(ZeroCrossings(second), 1.8 * ZeroCrossings(first));

    // A chord of two sines is louder than either of its notes alone.
    Recipe chord;
    Tone two = up;
    two.freqEnd = 0;
    two.chord = {0, 7};
    chord.tones.push_back(two);
    // Two equal sines of different pitch add in power, raising the RMS by about 1.41 if the mix is
    // not scaled down; 1.3 leaves some room. The sliding tone serves as the single note because a
    // sine's RMS hardly depends on its frequency. This Recipe is filled by position, so it depends
    // on the order of the struct's fields.
    EXPECT_GT(Rms(Synthesize(chord).samples), 1.3f * Rms(Synthesize(Recipe{"", 1, 120, 0, false, 1, {up}, {}}).samples));
}

TEST(Synth, NoiseFiltersShapeTheSpectrum) {
    auto noise = [](float lowpass, float highpass) {
        Recipe r;
        Tone t;
        t.wave = Wave::Noise;
        t.duration = 0.5f;
        t.lowpass = lowpass;
        t.highpass = highpass;
        t.envelope = {0, 0, 1, 0};
        r.tones.push_back(t);
        return Synthesize(r).samples;
    };
    const int raw = ZeroCrossings(noise(0, 0));
    EXPECT_LT(ZeroCrossings(noise(500, 0)), raw / 4);
    // Measured against the low-passed noise, since raw white noise already changes sign on about
    // every second sample and leaves a high-pass little room to raise the count.
    EXPECT_GT(ZeroCrossings(noise(0, 5000)), ZeroCrossings(noise(500, 0)) * 4);
}

TEST(Synth, NoteNames) {
    struct Case { const char* name; float hz; };
    // Octave numbers change at C, so B-1 lies just below C0, and its minus is a sign, not a
    // separator. Lower case is accepted, and a name that cannot be read gives 0 Hz.
    const Case cases[] = {{"A4", 440.f}, {"C4", 261.626f}, {"C#5", 554.365f}, {"Eb3", 155.563f},
                          {"a2", 110.f}, {"B-1", 15.434f}, {"H4", 0}, {"C", 0}, {"", 0}, {"Cb", 0}, {"A#x", 0}};
    for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(Synth, BadRecipesDegradeWithALogLine) {
    {
        LogCapture log;
        EXPECT_TRUE(ParseRecipes("[{\"name\": ").empty());
        EXPECT_TRUE(ParseRecipes("{\"name\": \"x\"}").empty());
        // Truncated text and a valid object at the top level end in the same message, hence two.
        EXPECT_EQ(log.Count("not a JSON array"), 2);
    }
    {
        LogCapture log;
        const std::vector<Recipe> r = ParseRecipes(R"([
            // comments are fine
            {"name": "A", "bpm": "fast", "channels": 5,
             "tones": [{"wave": "kazoo", "freq": 300}, 7],
             "tracks": [{"notes": "C4:1 Q9:1 E4:0 G4:1"}]},
            "not a recipe",
            {"name": "B"}
        ])");
        // The string between the recipes is dropped without taking its neighbours along. Inside A,
        // a bad field falls back to its default and the tone that is a bare 7 disappears.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].bpm, 120.f);
        EXPECT_EQ(r[0].channels, 1);
        ASSERT_EQ(r[0].tones.size(), 1u);
        EXPECT_EQ(r[0].tones[0].wave, Wave::Sine);
        EXPECT_EQ(r[0].tones[0].freq, 300.f);
        EXPECT_TRUE(log.Contains("'bpm' has the wrong type"));
        EXPECT_TRUE(log.Contains("unknown wave 'kazoo'"));
        EXPECT_TRUE(log.Contains("a tone is not an object"));
        EXPECT_TRUE(log.Contains("a sound recipe is not an object"));

        // The bad note is skipped but keeps its time; the zero-length one is dropped.
        const Clip c = Synthesize(r[0]);
        EXPECT_TRUE(log.Contains("'Q9' is not a note"));
        EXPECT_TRUE(log.Contains("bad note length in 'E4:0'"));
        // Times map straight to sample indices because the clip is mono, its 5 channels having
        // fallen back to 1. At 120 bpm C4 fills 0 to 0.5 s, the unreadable Q9 leaves 0.5 to 1 s
        // silent, and G4 starts at 1 s. The windows keep clear of those edges, and the 300 Hz tone
        // must also be over by 0.6 s.
        const auto at = [&](float t) { return static_cast<std::size_t>(t * kSampleRate); };
        const std::vector<float> rest(c.samples.begin() + at(0.6f), c.samples.begin() + at(0.95f));
        const std::vector<float> third(c.samples.begin() + at(1.1f), c.samples.begin() + at(1.3f));
        EXPECT_LT(Rms(rest), 1e-4f);
        EXPECT_GT(Rms(third), 0.05f);
        EXPECT_EQ(Synthesize(r[1]).Frames(), 1);  // an empty recipe still makes a playable clip
    }
}
