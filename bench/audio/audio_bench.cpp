// Mixing cost per device buffer, start-up synthesis cost, and the main thread's
// per-frame bookkeeping.
#include "platform/audio/audio_system.h"
#include "platform/audio/game_sounds.h"
#include "platform/audio/synth.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace gulch::audio;

namespace {

Clip Tone(float seconds, int channels) {
    Clip c;
    c.channels = channels;
    const int n = static_cast<int>(seconds * kSampleRate);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch) c.samples.push_back(0.1f * std::sin(0.05f * static_cast<float>(i)));
    return c;
}

// One 512-frame device buffer with N looping voices at a non-unit pitch (the resampling path).
void BM_MixBuffer(benchmark::State& state) {
    AudioSystem audio;
    const ClipId mono = audio.AddClip(Tone(2.f, 1));
    const ClipId stereo = audio.AddClip(Tone(2.f, 2));
    const GroupId sfx = audio.CreateGroup("Sfx");
    for (int i = 0; i < state.range(0); ++i) {
        const SourceId s = audio.CreateSource();
        audio.SetClip(s, i % 4 == 0 ? stereo : mono);
        audio.SetLoop(s, true);
        audio.SetPitch(s, 0.9f + 0.01f * static_cast<float>(i));
        audio.SetGroup(s, sfx);
        audio.Play(s);
    }
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        audio.Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = audio.MixerVoices();
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixBuffer)->Arg(8)->Arg(32)->Arg(64);

// Making every game sound from its recipe, as the game does at start-up.
void BM_SynthesizeGameSounds(benchmark::State& state) {
    const std::vector<Recipe> recipes = ParseRecipes(GameSoundRecipesJson());
    for (auto _ : state) {
        for (const Recipe& r : recipes) benchmark::DoNotOptimize(Synthesize(r).samples.data());
    }
    state.SetLabel("all 12 recipes");
}
BENCHMARK(BM_SynthesizeGameSounds)->Unit(benchmark::kMillisecond);

// A frame of main-thread bookkeeping for many sources plus the null device's mixing of 1/60 s.
void BM_AdvanceFrame(benchmark::State& state) {
    AudioSystem audio;
    const ClipId clip = audio.AddClip(Tone(0.5f, 1));
    std::vector<SourceId> sources;
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(audio.CreateSource());
        audio.SetClip(sources.back(), clip);
        audio.SetLoop(sources.back(), i % 8 == 0);
    }
    int frame = 0;
    for (auto _ : state) {
        // A few sounds start each frame, as in a busy town.
        for (int k = 0; k < 3; ++k) audio.Play(sources[static_cast<std::size_t>((frame * 3 + k) % sources.size())]);
        audio.Advance(1.f / 60.f);
        ++frame;
    }
    state.counters["voices"] = audio.MixerVoices();
}
BENCHMARK(BM_AdvanceFrame)->Arg(256)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
