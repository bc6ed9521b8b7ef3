#pragma once
// Sound synthesizer: turns short recipes into clips at start-up, so no audio
// files ship with the game. A recipe is plain data (and has a JSON form) so
// sounds can be tweaked without touching code.
//
// JSON form of one recipe (every field optional):
//   { "name": "Pop", "channels": 1, "bpm": 120, "length": 0, "loop": false, "gain": 1,
//     "tones":  [ { "wave": "sine", "start": 0, "duration": 0.06, "freq": 400, "freqEnd": 900,
//                   "chord": [0, 4, 7], "arpeggio": 0.05, "volume": 0.5, "duty": 0.5,
//                   "lowpass": 0, "highpass": 0, "pan": 0,
//                   "envelope": { "attack": 0.005, "decay": 0.05, "sustain": 0.7, "release": 0.05 } } ],
//     "tracks": [ { "wave": "triangle", "volume": 0.3, "gate": 0.85, "repeat": 1, "start": 0,
//                   "notes": "G4:1 B4:0.5 -:0.5 G3+B3+D4:2 x:0.25", ...same sound fields as a tone } ] }
// Notes are "name:beats"; names are C..B with optional # or b and an octave (A4 = 440 Hz),
// "-" is a rest, "a+b+c" a chord, "x" a hit with no pitch (for noise). "|" may separate bars.
#include "platform/audio/clip.h"

#include <string>
#include <string_view>
#include <vector>

namespace gulch::audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level in 0..1 held until the note's duration ends.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

// One sounding event: a tone, a slide, a chord, an arpeggio or a noise burst.
struct Tone {
    Wave wave = Wave::Sine;
    float start = 0.f;         // seconds from the clip's start
    float duration = 0.2f;     // seconds held before the release
    float freq = 440.f;        // Hz at the start
    float freqEnd = 0.f;       // Hz reached at the end of duration (exponential slide); 0 = steady
    std::vector<float> chord;  // semitone offsets from freq, one note each ([0, 4, 7] = major triad); empty = freq alone
    float arpeggio = 0.f;      // seconds between the chord's notes; 0 = all at once
    float volume = 0.5f;
    float duty = 0.5f;         // square waves: fraction of the period spent high
    float lowpass = 0.f;       // two-pole (12 dB/octave) cut-off in Hz; 0 = off
    float highpass = 0.f;      // one-pole cut-off in Hz; 0 = off
    float pan = 0.f;           // -1 left .. 1 right (stereo recipes)
    Envelope envelope;
};

// A note list played by one instrument at the recipe's tempo.
struct Track {
    Tone sound;              // wave, volume, filters, pan and envelope; its start offsets the track (seconds)
    float gate = 0.85f;      // fraction of each note's length that is held
    int repeat = 1;          // times the note list is played back to back
    std::string notes;
};

struct Recipe {
    std::string name;
    int channels = 1;        // 1 or 2
    float bpm = 120.f;
    float length = 0.f;      // seconds; 0 = until the last note has faded (loops: the end of the longest track)
    bool loop = false;       // what rings past the end wraps to the start, so the loop is seamless
    float gain = 1.f;        // overall; the result is scaled down if its peak would pass 0.95
    std::vector<Tone> tones;
    std::vector<Track> tracks;
};

// Frequency of a note name ("A4" = 440, "C#5", "Eb3"); 0 for a name that is not a note.
float NoteFrequency(std::string_view name);

// Renders a recipe into a 48 kHz clip. Bad notes are skipped with one warning line each.
Clip Synthesize(const Recipe& recipe);

// A recipe read into its notes, and the exact shape of the clip it renders to:
// what a clip made on first use needs to know up front.
struct SynthPlan {
    int channels = 1;
    std::int64_t frames = 1;
    bool loop = false;
    float gain = 1.f;
    std::vector<Tone> tones;
};
// Reads the recipe (the warnings of Synthesize come from here).
SynthPlan PlanSynthesis(const Recipe& recipe);
// The samples; Synthesize(r) is RenderPlan(PlanSynthesis(r)).
Clip RenderPlan(const SynthPlan& plan);

// Reads a JSON array of recipes (comments allowed). A malformed document logs one
// error and yields nothing; a bad field logs a warning and keeps its default.
std::vector<Recipe> ParseRecipes(std::string_view json);

}  // namespace gulch::audio
