/*
 * Holds the sound effects and music as synthesis recipes in text, and turns parsed recipes into
 * playable clips. The text goes through ParseRecipes to become Recipe values, AddRecipes plans
 * each one and registers it with an audio system, and FindClip looks up the resulting ids by name.
 * Planning happens at registration, while the costly sample rendering waits in a callback that the
 * audio system holds. No mutable state is kept here: the name-to-id list belongs to the caller,
 * who must keep it for later lookups.
 */
#include "platform/audio/game_sounds.h"

#include <memory>

namespace gulch::audio {

// The returned view points into static storage, so it stays valid for the whole run and callers
// may keep it or slices of it without copying. The text contains // lines, which strict JSON does
// not allow, so whatever parses it has to accept comments.
std::string_view GameSoundRecipesJson() {
    // The 14 entries stand in the same order as kGameSoundNames; a sound that is added, renamed or
    // moved needs the same change there. Tracks of a looping recipe must agree in total length,
    // because the mixer wraps the finished clip as a whole. In BG the bass, chord and tune tracks
    // each sum to 32 beats, and the shaker's one-beat pattern repeats 32 times. BattleBG reaches
    // 32 as well, its drum patterns being 4 beats times 8. In ActiveUnlockItem four arpeggio steps
    // of 0.07 make 0.28, the start of the sine, so those two values belong together.
    static constexpr std::string_view kRecipes = R"json([
  // Coin clink: a short high ping with a metallic click on top.
  { "name": "Money", "tones": [
      { "wave": "noise", "duration": 0.012, "volume": 0.25, "highpass": 6000,
        "envelope": { "attack": 0.001, "decay": 0.01, "sustain": 0, "release": 0.01 } },
      { "wave": "sine", "freq": 1975.5, "duration": 0.04, "volume": 0.35,
        "envelope": { "attack": 0.001, "decay": 0.04, "sustain": 0.4, "release": 0.05 } },
      { "wave": "sine", "start": 0.05, "freq": 2637.0, "duration": 0.03, "volume": 0.4,
        "envelope": { "attack": 0.001, "decay": 0.2, "sustain": 0.1, "release": 0.3 } } ] },

  // Unlock done: a rising arpeggio of a major chord that rings on.
  { "name": "ActiveUnlockItem", "tones": [
      { "wave": "triangle", "freq": 523.25, "chord": [0, 4, 7, 12, 16], "arpeggio": 0.07,
        "duration": 0.25, "volume": 0.3,
        "envelope": { "attack": 0.003, "decay": 0.15, "sustain": 0.5, "release": 0.4 } },
      { "wave": "sine", "start": 0.28, "freq": 2093.0, "duration": 0.1, "volume": 0.12,
        "envelope": { "attack": 0.002, "decay": 0.1, "sustain": 0.3, "release": 0.4 } } ] },

  { "name": "Coin", "tones": [
      { "wave": "sine", "freq": 1760.0, "chord": [0, 7], "duration": 0.05, "volume": 0.3,
        "envelope": { "attack": 0.001, "decay": 0.05, "sustain": 0.3, "release": 0.25 } } ] },

  { "name": "Pop", "tones": [
      { "wave": "sine", "freq": 300, "freqEnd": 900, "duration": 0.07, "volume": 0.6,
        "envelope": { "attack": 0.002, "decay": 0.05, "sustain": 0.3, "release": 0.03 } } ] },

  // Fanfare: a bugle-like call up the C major chord, held on a chord.
  { "name": "LevelComplete", "bpm": 160, "tracks": [
      { "wave": "square", "duty": 0.4, "lowpass": 3500, "volume": 0.25, "gate": 0.9,
        "envelope": { "attack": 0.005, "decay": 0.08, "sustain": 0.7, "release": 0.15 },
        "notes": "G4:0.5 C5:0.5 E5:0.5 G5:1 E5:0.5 G5:2.5" },
      { "wave": "triangle", "volume": 0.3, "gate": 0.9,
        "envelope": { "attack": 0.005, "decay": 0.08, "sustain": 0.7, "release": 0.2 },
        "notes": "-:1.5 C4+E4:1 G3+C4:0.5 C4+E4+G4:2.5" } ] },

  // Fail: four falling steps, the last one sagging.
  { "name": "LevelFail", "tones": [
      { "wave": "saw", "lowpass": 1200, "start": 0.0,  "freq": 392.0,  "duration": 0.28, "volume": 0.5 },
      { "wave": "saw", "lowpass": 1200, "start": 0.35, "freq": 370.0,  "duration": 0.28, "volume": 0.5 },
      { "wave": "saw", "lowpass": 1200, "start": 0.7,  "freq": 349.2,  "duration": 0.28, "volume": 0.5 },
      { "wave": "saw", "lowpass": 1200, "start": 1.05, "freq": 329.6, "freqEnd": 300, "duration": 0.9,
        "volume": 0.5, "envelope": { "attack": 0.01, "decay": 0.2, "sustain": 0.7, "release": 0.3 } } ] },

  // Train horn: two reedy notes together.
  { "name": "TrainHorn", "tones": [
      { "wave": "saw", "freq": 220.0, "chord": [0, 4], "duration": 1.1, "volume": 0.35, "lowpass": 1400,
        "envelope": { "attack": 0.08, "decay": 0.1, "sustain": 0.9, "release": 0.25 } } ] },

  // Background loop: boom-chick bass and chords under a pentatonic tune, with a galloping shaker.
  { "name": "BG", "channels": 2, "bpm": 140, "loop": true, "gain": 0.9, "tracks": [
      { "wave": "triangle", "volume": 0.4, "gate": 0.6, "pan": -0.2,
        "envelope": { "attack": 0.005, "decay": 0.1, "sustain": 0.6, "release": 0.08 },
        "notes": "G2:1 -:1 D2:1 -:1 | C3:1 -:1 G2:1 -:1 | G2:1 -:1 D2:1 -:1 | D2:1 -:1 A2:1 -:1 | G2:1 -:1 D2:1 -:1 | C3:1 -:1 G2:1 -:1 | D2:1 -:1 A2:1 -:1 | G2:1 -:1 D2:1 -:1" },
      { "wave": "square", "duty": 0.3, "lowpass": 2500, "volume": 0.07, "gate": 0.35, "pan": 0.25,
        "envelope": { "attack": 0.003, "decay": 0.06, "sustain": 0.4, "release": 0.05 },
        "notes": "-:1 G3+B3+D4:1 -:1 G3+B3+D4:1 | -:1 G3+C4+E4:1 -:1 G3+C4+E4:1 | -:1 G3+B3+D4:1 -:1 G3+B3+D4:1 | -:1 F#3+A3+D4:1 -:1 F#3+A3+D4:1 | -:1 G3+B3+D4:1 -:1 G3+B3+D4:1 | -:1 G3+C4+E4:1 -:1 G3+C4+E4:1 | -:1 F#3+A3+D4:1 -:1 F#3+A3+D4:1 | -:1 G3+B3+D4:1 -:1 G3+B3+D4:1" },
      { "wave": "triangle", "volume": 0.3, "gate": 0.85, "pan": 0.1,
        "envelope": { "attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.08 },
        "notes": "D4:1 G4:1 B4:1 A4:0.5 G4:0.5 | E4:1 G4:1 E4:1.5 -:0.5 | D4:1 G4:1 B4:1 D5:1 | A4:2 F#4:1 -:1 | B4:1 D5:1 B4:1 A4:0.5 G4:0.5 | E5:1 D5:1 C5:0.5 B4:0.5 A4:1 | A4:1 B4:0.5 A4:0.5 F#4:1 D4:1 | G4:3 -:1" },
      { "wave": "noise", "highpass": 5000, "volume": 0.06, "gate": 0.3, "repeat": 32,
        "envelope": { "attack": 0.001, "decay": 0.03, "sustain": 0, "release": 0.02 },
        "notes": "x:0.5 x:0.25 x:0.25" } ] },

  // Battle loop: a driving minor gallop, eighth-note saw bass, snare on the off beats and a
  // trumpet-like line, faster than the town's tune.
  { "name": "BattleBG", "channels": 2, "bpm": 168, "loop": true, "gain": 0.9, "tracks": [
      { "wave": "saw", "lowpass": 900, "volume": 0.22, "gate": 0.55, "pan": -0.15,
        "envelope": { "attack": 0.003, "decay": 0.08, "sustain": 0.5, "release": 0.05 },
        "notes": "A1:0.5 A2:0.5 A1:0.5 A2:0.5 A1:0.5 A2:0.5 A1:0.5 A2:0.5 | F1:0.5 F2:0.5 F1:0.5 F2:0.5 F1:0.5 F2:0.5 F1:0.5 F2:0.5 | G1:0.5 G2:0.5 G1:0.5 G2:0.5 G1:0.5 G2:0.5 G1:0.5 G2:0.5 | E1:0.5 E2:0.5 E1:0.5 E2:0.5 E1:0.5 E2:0.5 E1:0.5 E2:0.5 | A1:0.5 A2:0.5 A1:0.5 A2:0.5 A1:0.5 A2:0.5 A1:0.5 A2:0.5 | D2:0.5 D3:0.5 D2:0.5 D3:0.5 D2:0.5 D3:0.5 D2:0.5 D3:0.5 | E1:0.5 E2:0.5 E1:0.5 E2:0.5 E1:0.5 E2:0.5 E1:0.5 E2:0.5 | A1:0.5 A2:0.5 A1:0.5 A2:0.5 E1:0.5 E2:0.5 E1:0.5 E2:0.5" },
      { "wave": "square", "duty": 0.45, "lowpass": 3000, "volume": 0.16, "gate": 0.85, "pan": 0.2,
        "envelope": { "attack": 0.01, "decay": 0.1, "sustain": 0.7, "release": 0.1 },
        "notes": "E4:1 A4:0.5 B4:0.5 C5:1 B4:0.5 A4:0.5 | F4:1 A4:1 C5:1.5 -:0.5 | G4:1 B4:0.5 C5:0.5 D5:1 C5:0.5 B4:0.5 | E5:2 B4:1.5 -:0.5 | A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 B4:1 | D5:1 F5:1 E5:0.5 D5:0.5 C5:1 | B4:1 G#4:1 E4:1 B4:1 | A4:3 -:1" },
      { "wave": "noise", "highpass": 1500, "volume": 0.12, "gate": 0.3, "repeat": 8,
        "envelope": { "attack": 0.001, "decay": 0.08, "sustain": 0, "release": 0.05 },
        "notes": "-:1 x:1 -:1 x:1" },
      { "wave": "sine", "freq": 60, "volume": 0.3, "gate": 0.2, "repeat": 8,
        "envelope": { "attack": 0.001, "decay": 0.1, "sustain": 0, "release": 0.05 },
        "notes": "C2:1 -:1 C2:0.5 C2:0.5 -:1" } ] },

  { "name": "Cut", "tones": [
      { "wave": "noise", "lowpass": 2500, "duration": 0.04, "volume": 0.6,
        "envelope": { "attack": 0.001, "decay": 0.03, "sustain": 0.2, "release": 0.05 } },
      { "wave": "sine", "freq": 180, "freqEnd": 80, "duration": 0.06, "volume": 0.5,
        "envelope": { "attack": 0.001, "decay": 0.04, "sustain": 0.3, "release": 0.03 } } ] },

  { "name": "Shot", "tones": [
      { "wave": "noise", "lowpass": 5000, "duration": 0.03, "volume": 0.8,
        "envelope": { "attack": 0.001, "decay": 0.1, "sustain": 0.3, "release": 0.25 } },
      { "wave": "noise", "lowpass": 800, "duration": 0.1, "volume": 0.6,
        "envelope": { "attack": 0.001, "decay": 0.1, "sustain": 0.4, "release": 0.3 } },
      { "wave": "sine", "freq": 120, "freqEnd": 40, "duration": 0.12, "volume": 0.6,
        "envelope": { "attack": 0.001, "decay": 0.08, "sustain": 0.4, "release": 0.05 } } ] },

  { "name": "Hit", "tones": [
      { "wave": "noise", "lowpass": 1500, "duration": 0.03, "volume": 0.6,
        "envelope": { "attack": 0.001, "decay": 0.03, "sustain": 0.2, "release": 0.05 } },
      { "wave": "square", "lowpass": 1200, "freq": 220, "freqEnd": 110, "duration": 0.06, "volume": 0.25,
        "envelope": { "attack": 0.001, "decay": 0.04, "sustain": 0.4, "release": 0.03 } } ] },

  { "name": "Footstep", "gain": 0.7, "tones": [
      { "wave": "noise", "lowpass": 500, "duration": 0.02, "volume": 0.5,
        "envelope": { "attack": 0.002, "decay": 0.02, "sustain": 0.3, "release": 0.05 } },
      { "wave": "sine", "freq": 90, "freqEnd": 60, "duration": 0.03, "volume": 0.3,
        "envelope": { "attack": 0.002, "decay": 0.02, "sustain": 0.4, "release": 0.03 } } ] },

  // Train running: the steam engine's chuff, four soft bursts a bar with the first one heavy, looping.
  { "name": "TrainRun", "bpm": 220, "loop": true, "tracks": [
      { "wave": "noise", "lowpass": 700, "volume": 0.45, "gate": 0.45, "repeat": 2,
        "envelope": { "attack": 0.01, "decay": 0.12, "sustain": 0.2, "release": 0.08 },
        "notes": "x:1 x:1 x:1 x:1" },
      { "wave": "noise", "lowpass": 300, "volume": 0.3, "gate": 0.3, "repeat": 2,
        "envelope": { "attack": 0.005, "decay": 0.08, "sustain": 0.1, "release": 0.05 },
        "notes": "x:1 -:3" } ] }
])json";
    // Copies just a pointer and a length, so calling this repeatedly costs nothing worth caching.
    return kRecipes;
}

// Entry i of the result belongs to recipes[i], so with the built-in set index 0 is Money and index
// 7 is BG. Names are not checked for duplicates: two recipes of one name both become clips, and
// FindClip then reaches the earlier one. An empty recipe list gives an empty result and leaves the
// audio system untouched.
std::vector<NamedClip> AddRecipes(AudioSystem& audio, const std::vector<Recipe>& recipes) {
    std::vector<NamedClip> clips;
    // The loop pushes exactly one entry per recipe, so this single allocation is enough and the
    // strings are not moved by regrowth.
    clips.reserve(recipes.size());
    // Each sound is rendered the first time it is heard (headless runs: never).
    for (const Recipe& r : recipes) {
        // The plan must outlive this loop pass, since the render callback reads it much later.
        // Shared ownership also keeps the callback copyable, which a std::function requires and a
        // unique_ptr capture would prevent.
        auto plan = std::make_shared<SynthPlan>(PlanSynthesis(r));
        // Channels and frame count are handed over before any sample exists, because a voice can
        // start without data: the mixer then advances it silently over that length and picks up
        // the samples when they arrive. RenderPlan therefore has to produce what the plan
        // promised. The lambda copies the pointer instead of moving it, as the order in which
        // arguments are evaluated is unspecified and a move could empty plan before plan->channels
        // is read.
        clips.push_back({r.name, audio.AddLazyClip(plan->channels, kSampleRate, plan->frames,
                                                   [plan] { return RenderPlan(*plan); })});
    }
    return clips;
}

// The match is exact and case-sensitive, so BG does not find BattleBG. The cost is a string
// comparison per entry until the hit, fine for a short list, but a caller that plays a sound often
// should keep the id.
ClipId FindClip(const std::vector<NamedClip>& clips, std::string_view name) {
    // Scans from the front, so the first of several equal names wins.
    for (const NamedClip& c : clips)
        if (c.name == name) return c.clip;
    // An unknown name or an empty list ends here with a default ClipId and no log message, so a
    // misspelt name shows up just as the none id, which the caller has to check for.
    return {};
}

}  // namespace gulch::audio
