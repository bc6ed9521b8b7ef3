/*
 * Turns sound recipes into sample buffers, in three stages. ParseRecipes reads JSON into Recipe
 * values, keeping defaults for fields it cannot use. PlanSynthesis expands each track's note text
 * into plain tones and fixes the channel and frame counts, so the clip's size is known before a
 * sample is computed. RenderPlan then adds every note of every tone into one zeroed buffer,
 * applies the gain and lowers the peak if needed. Notes share that buffer through Target, and each
 * keeps its own oscillator, filter and noise state.
 */
#include "platform/audio/synth.h"

#include "platform/core/json_text.h"
#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace gulch::audio {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Correction that rounds off a jump at phase 0 over one step dt on either side. Just after the
// wrap it climbs from -1 to 0, just before it from 0 to 1, and elsewhere it is 0. A saw at phase 0
// thus gives -1 - (-1) = 0 instead of dropping straight from 1 to -1. With dt at 0 neither branch
// is taken, so nothing is divided by zero.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Xorshift generator scaled to -1..1. A zero state would stay zero and give a constant, so the
// seed must be non-zero; RenderNote sets its lowest bit for that.
struct Noise {
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// Band-limited (polyBLEP) square and saw keep high notes free of aliasing whistles.
float Oscillate(Wave wave, double phase, double dt, float duty, Noise& noise) {
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
        case Wave::Triangle: {
            // The quarter-period shift makes the triangle start at 0 and rise, like the sine:
            // phase 0 gives t = 0.25 and 1 - 4 * 0.25 = 0, and phase 0.25 gives the peak of 1.
            const double t = std::fmod(phase + 0.25, 1.0);
            return static_cast<float>(1.0 - 4.0 * std::abs(t - 0.5));
        }
        case Wave::Saw: return static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
        case Wave::Square: {
            // The clamp keeps both edges inside the period; a duty of 0 or 1 would leave a
            // constant level.
            const double d = std::clamp(static_cast<double>(duty), 0.05, 0.95);
            double v = phase < d ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // The falling edge sits at phase d, so the phase is shifted to put that edge at 0, and
            // the correction is subtracted because the jump goes down.
            v -= PolyBlep(std::fmod(phase + 1.0 - d, 1.0), dt);
            return static_cast<float>(v);
        }
        case Wave::Noise: return noise.Next();
    }
    return 0.f;
}

// Level at t seconds into a note held for hold seconds. With the default envelope, t = 0.03 is
// 0.025 into the decay, giving 1 - 0.3 * 0.5 = 0.85.
float EnvelopeAt(const Envelope& e, double t, double hold) {
    auto held = [&](double u) {
        if (e.attack > 0 && u < e.attack) return u / e.attack;
        u -= std::max(0.f, e.attack);
        const double s = std::clamp(e.sustain, 0.f, 1.f);
        if (e.decay > 0 && u < e.decay) return 1.0 - (1.0 - s) * (u / e.decay);
        return s;
    };
    if (t < hold) return static_cast<float>(held(t));
    if (e.release <= 0) return 0.f;
    const double r = (t - hold) / e.release;
    // The release fades from the level reached at the end of the hold, not from sustain. A note
    // held for half its attack therefore fades from 0.5, without a jump.
    return r >= 1.0 ? 0.f : static_cast<float>(held(hold) * (1.0 - r));
}

// Time at which the tone's last chord note has faded. An empty chord counts as one note. Three
// notes 0.05 s apart, held 0.2 s with a 0.05 s release, end 0.1 + 0.2 + 0.05 = 0.35 s after the
// start.
double ToneEnd(const Tone& t) {
    const std::size_t notes = std::max<std::size_t>(1, t.chord.size());
    return t.start + t.arpeggio * static_cast<double>(notes - 1) + std::max(0.f, t.duration) +
           std::max(0.f, t.envelope.release);
}

// Where notes are mixed. The samples belong to the clip and, with two channels, alternate left and
// right, while frames counts one position per channel pair. With wrap set, frames past the end
// continue from the start.
struct Target {
    std::vector<float>& samples;
    int channels;
    std::int64_t frames;
    bool wrap;
};

// Adds one note to the buffer, gliding from f0 to f1 during the hold. Each frame goes through
// oscillator, low-pass, high-pass, envelope and pan in that order.
void RenderNote(const Tone& t, double start, double f0, double f1, std::uint32_t seed, Target& out) {
    const double hold = std::max(0.f, t.duration);
    const double total = hold + std::max(0.f, t.envelope.release);
    const auto count = static_cast<std::int64_t>(std::ceil(total * kSampleRate));
    const auto first = static_cast<std::int64_t>(std::llround(start * kSampleRate));
    const auto holdFrames = std::max<double>(1.0, hold * kSampleRate);
    // Factor applied to the frequency on each held frame, so equal times cover equal musical
    // intervals. From 400 to 800 Hz over 9600 frames it is 2^(1/9600).
    const double slide = (f1 > 0 && f0 > 0 && f1 != f0) ? std::pow(f1 / f0, 1.0 / holdFrames) : 1.0;
    const double lpA = t.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * t.lowpass / kSampleRate) : 1.0;
    const double hpA = t.highpass > 0 ? 1.0 - std::exp(-kTwoPi * t.highpass / kSampleRate) : 0.0;
    const float pan = std::clamp(t.pan, -1.f, 1.f);
    // Panning only lowers the far side: 0 leaves both at 1, and 0.5 gives left 0.5 and right 1.
    const float left = std::min(1.f, 1.f - pan), right = std::min(1.f, 1.f + pan);

    Noise noise{seed | 1u};
    double phase = 0, freq = f0, lp1 = 0, lp2 = 0, hpLow = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t at = first + i;
        if (at < 0) continue;
        if (at >= out.frames) {
            if (!out.wrap) break;
            // The remainder handles tails longer than the whole loop, which may pass through it
            // several times.
            at %= out.frames;
        }
        // Half a cycle per frame is the highest pitch the sample rate can carry. The cap also
        // keeps the two PolyBlep ranges from overlapping.
        const double dt = std::min(0.5, freq / kSampleRate);
        double x = Oscillate(t.wave, phase, dt, t.duty, noise);
        // Two one-pole stages: 12 dB per octave is steep enough to make noise sound dull.
        if (t.lowpass > 0) {
            lp1 += lpA * (x - lp1);
            lp2 += lpA * (lp1 - lp2);
            x = lp2;
        }
        if (hpA > 0) {
            // The high-pass tracks the slow part of the signal and subtracts it.
            hpLow += hpA * (x - hpLow);
            x -= hpLow;
        }
        const float v = static_cast<float>(x) * EnvelopeAt(t.envelope, static_cast<double>(i) / kSampleRate, hold) *
                        t.volume;
        if (out.channels == 1) {
            out.samples[static_cast<std::size_t>(at)] += v;
        } else {
            out.samples[static_cast<std::size_t>(2 * at)] += v * left;
            out.samples[static_cast<std::size_t>(2 * at + 1)] += v * right;
        }
        phase += dt;
        if (phase >= 1.0) phase -= std::floor(phase);
        // The slide stops with the hold, so the release rings at the final pitch.
        if (i < static_cast<std::int64_t>(holdFrames)) freq *= slide;
    }
}

std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    // Running one past the last character pushes the final piece too. Empty pieces are kept, so
    // "G3+" yields "G3" and "", and the empty name is then reported as not a note. The views point
    // into the caller's text.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == by) {
            parts.push_back(s.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

// Expands a track into tones; returns the time its last note ends (before release).
double ExpandTrack(const Track& track, float bpm, const std::string& recipe, std::vector<Tone>& tones) {
    // At 120 bpm a beat is 0.5 s. "G4:1 B4:0.5" with a gate of 0.85 then gives G4 at 0 s held
    // 0.425 s, B4 at 0.5 s held 0.2125 s, and a returned end of 0.75 s. The gate shortens the
    // sound but not the spacing.
    const double beat = 60.0 / (bpm > 0 ? bpm : 120.f);
    double time = track.sound.start;
    std::istringstream words{track.notes};
    std::vector<std::string> tokens;
    for (std::string w; words >> w;)
        if (w != "|") tokens.push_back(w);
    for (int r = 0; r < std::max(1, track.repeat); ++r) {
        for (const std::string& token : tokens) {
            const std::size_t colon = token.find(':');
            const std::string_view names = std::string_view(token).substr(0, colon);
            double beats = 1.0;
            if (colon != std::string::npos) {
                char* end = nullptr;
                beats = std::strtod(token.c_str() + colon + 1, &end);
                // The negated test also rejects NaN. A token with a bad length takes no time, so
                // the notes after it move earlier. Warnings are given on the first repeat only.
                if (end == token.c_str() + colon + 1 || !(beats > 0)) {
                    if (r == 0) log::Warning("audio: recipe '{}': bad note length in '{}'", recipe, token);
                    continue;
                }
            }
            if (names != "-" && names != "r" && names != "R") {
                for (std::string_view name : Split(names, '+')) {
                    const float f = (name == "x" || name == "X") ? track.sound.freq : NoteFrequency(name);
                    if (f <= 0) {
                        if (r == 0) log::Warning("audio: recipe '{}': '{}' is not a note", recipe, name);
                        // Only this name is dropped: the rest of the chord still sounds and the
                        // token still takes its time.
                        continue;
                    }
                    Tone t = track.sound;
                    t.start = static_cast<float>(time);
                    t.duration = static_cast<float>(beats * beat * std::clamp(track.gate, 0.01f, 1.f));
                    // The slide keeps its ratio at each pitch: a sound going from 400 to 800 Hz,
                    // played at 440, ends at 880.
                    t.freqEnd = (t.freqEnd > 0 && track.sound.freq > 0) ? t.freqEnd * f / track.sound.freq : 0.f;
                    t.freq = f;
                    tones.push_back(std::move(t));
                }
            }
            time += beats * beat;
        }
    }
    return time;
}

}  // namespace

float NoteFrequency(std::string_view name) {
    if (name.size() < 2) return 0.f;
    static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0.f;
    // Semitones are counted from C because octave numbers change at C, not at A.
    int semitone = kSteps[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        --semitone;
        ++i;
    }
    const std::string_view rest = name.substr(i);
    // An octave is required, so "C#" is not a note.
    if (rest.empty()) return 0.f;
    int octave = 0;
    bool negative = false;
    std::size_t k = 0;
    if (rest[0] == '-') {
        negative = true;
        k = 1;
    }
    if (k >= rest.size()) return 0.f;
    for (; k < rest.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(rest[k]))) return 0.f;
        octave = octave * 10 + (rest[k] - '0');
        // Stopping here also keeps a long run of digits from overflowing the int.
        if (octave > 10) return 0.f;
    }
    if (negative) octave = -octave;
    // A4 gives 12 * 5 + 9 = 69, the 440 Hz reference. Cb4 gives 59, the same as B3, so an
    // accidental may cross the octave line.
    const int midi = 12 * (octave + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

SynthPlan PlanSynthesis(const Recipe& recipe) {
    SynthPlan plan;
    plan.channels = recipe.channels == 2 ? 2 : 1;
    plan.loop = recipe.loop;
    plan.gain = recipe.gain;
    plan.tones = recipe.tones;
    double tracksEnd = 0;
    for (const Track& track : recipe.tracks)
        tracksEnd = std::max(tracksEnd, ExpandTrack(track, recipe.bpm, recipe.name, plan.tones));

    double length = recipe.length;
    if (!(length > 0)) {
        // A loop with tracks lasts exactly as long as its longest track, trailing rests included,
        // so the beat stays even when it repeats and release tails wrap. Otherwise the clip runs
        // until the last tone has faded, and trailing rests add nothing.
        if (recipe.loop && !recipe.tracks.empty()) {
            length = tracksEnd;
        } else {
            for (const Tone& t : plan.tones) length = std::max(length, ToneEnd(t));
        }
    }
    // At least one frame, so an empty recipe still gives a clip and the wrap in RenderNote never
    // divides by zero.
    plan.frames = std::max<std::int64_t>(1, std::llround(length * kSampleRate));
    return plan;
}

Clip RenderPlan(const SynthPlan& plan) {
    Clip clip;
    clip.channels = plan.channels;
    clip.sampleRate = kSampleRate;
    const std::int64_t frames = plan.frames;
    clip.samples.assign(static_cast<std::size_t>(frames * clip.channels), 0.f);

    Target target{clip.samples, clip.channels, frames, plan.loop};
    std::uint32_t seed = 0x9E3779B9u;
    for (const Tone& t : plan.tones) {
        const std::vector<float> offsets = t.chord.empty() ? std::vector<float>{0.f} : t.chord;
        for (std::size_t n = 0; n < offsets.size(); ++n) {
            const double ratio = std::pow(2.0, offsets[n] / 12.0);
            // Advancing the seed for each note gives noise hits different sequences, while the
            // same plan still renders the same noise every time.
            seed = seed * 1664525u + 1013904223u;
            // The chord offset scales both ends of the slide: 7 semitones is a ratio of about
            // 1.498. Without freqEnd both ends are equal and the pitch holds.
            RenderNote(t, t.start + t.arpeggio * static_cast<double>(n), t.freq * ratio,
                       t.freqEnd > 0 ? t.freqEnd * ratio : t.freq * ratio, seed, target);
        }
    }

    float peak = 0;
    for (float& s : clip.samples) {
        s *= plan.gain;
        peak = std::max(peak, std::abs(s));
    }
    // The whole clip is scaled by one factor, which keeps the balance between notes; a peak of 1.9
    // halves everything. Quieter clips are not raised.
    if (peak > 0.95f)
        for (float& s : clip.samples) s *= 0.95f / peak;
    return clip;
}

Clip Synthesize(const Recipe& recipe) { return RenderPlan(PlanSynthesis(recipe)); }

// ---------------------------------------------------------------- JSON

namespace {

using nlohmann::json;

struct Reader {
    // A reference, so warnings carry the recipe's name as soon as ParseRecipes has read it into
    // the same string.
    const std::string& recipe;

    template <typename T>
    void Read(const json& j, const char* key, T& into) const {
        // A missing key is normal and silent; only a value of the wrong type warns. Any JSON
        // number fits a numeric field, so 2.5 read into an int becomes 2.
        auto it = j.find(key);
        if (it == j.end()) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (it->is_boolean()) return void(into = it->template get<bool>());
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (it->is_string()) return void(into = it->template get<std::string>());
        } else {
            if (it->is_number()) return void(into = it->template get<T>());
        }
        log::Warning("audio: recipe '{}': field '{}' has the wrong type; keeping its default", recipe, key);
    }

    void ReadWave(const json& j, Wave& wave) const {
        std::string name;
        Read(j, "wave", name);
        // A missing, empty or wrongly typed name leaves the wave as it was; an unknown name sets
        // sine.
        if (name.empty()) return;
        static constexpr std::pair<const char*, Wave> kWaves[] = {
            {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
            {"saw", Wave::Saw},   {"noise", Wave::Noise}};
        for (const auto& [n, w] : kWaves)
            if (name == n) return void(wave = w);
        log::Warning("audio: recipe '{}': unknown wave '{}'; using sine", recipe, name);
        wave = Wave::Sine;
    }

    void ReadTone(const json& j, Tone& t) const {
        if (!j.is_object()) {
            log::Warning("audio: recipe '{}': a tone is not an object; skipped", recipe);
            return;
        }
        ReadWave(j, t.wave);
        Read(j, "start", t.start);
        Read(j, "duration", t.duration);
        Read(j, "freq", t.freq);
        Read(j, "freqEnd", t.freqEnd);
        Read(j, "arpeggio", t.arpeggio);
        Read(j, "volume", t.volume);
        Read(j, "duty", t.duty);
        Read(j, "lowpass", t.lowpass);
        Read(j, "highpass", t.highpass);
        Read(j, "pan", t.pan);
        if (auto c = j.find("chord"); c != j.end()) {
            t.chord.clear();
            if (c->is_array()) {
                for (const json& v : *c)
                    if (float f = 0; gulch::json::ToFloat(v, f)) t.chord.push_back(f);
            } else {
                log::Warning("audio: recipe '{}': 'chord' must be an array of semitones", recipe);
            }
        }
        if (auto e = j.find("envelope"); e != j.end() && e->is_object()) {
            Read(*e, "attack", t.envelope.attack);
            Read(*e, "decay", t.envelope.decay);
            Read(*e, "sustain", t.envelope.sustain);
            Read(*e, "release", t.envelope.release);
        }
    }
};

// Pointers to the array's elements, valid while the document is alive and unchanged. A missing key
// gives an empty list without a warning.
std::vector<const json*> Items(const json& j, const char* key, const std::string& recipe) {
    std::vector<const json*> items;
    auto it = j.find(key);
    if (it == j.end()) return items;
    if (!it->is_array()) {
        log::Warning("audio: recipe '{}': '{}' must be an array", recipe, key);
        return items;
    }
    for (const json& v : *it) items.push_back(&v);
    return items;
}

}  // namespace

std::vector<Recipe> ParseRecipes(std::string_view text) {
    std::vector<Recipe> recipes;
    json doc;
    gulch::json::Failure failure;
    // The namespace is written in full because plain json here names the nlohmann type.
    if (!gulch::json::Parse(text, {1u << 20, 16}, doc, failure) || !doc.is_array()) {
        log::Error("audio: sound recipes are not a JSON array of recipes; no sounds loaded");
        return recipes;
    }
    try {
        for (const json& j : doc) {
            Recipe r;
            if (!j.is_object()) {
                log::Warning("audio: a sound recipe is not an object; skipped");
                continue;
            }
            Reader in{r.name};
            // The name is read first so that the warnings for later fields can show it.
            in.Read(j, "name", r.name);
            in.Read(j, "channels", r.channels);
            in.Read(j, "bpm", r.bpm);
            in.Read(j, "length", r.length);
            in.Read(j, "loop", r.loop);
            in.Read(j, "gain", r.gain);
            for (const json* t : Items(j, "tones", r.name)) {
                Tone tone;
                in.ReadTone(*t, tone);
                // ReadTone has already warned about a non-object; here it is left out rather than
                // added as a default tone.
                if (t->is_object()) r.tones.push_back(std::move(tone));
            }
            for (const json* t : Items(j, "tracks", r.name)) {
                Track track;
                // A track's sound fields sit beside its notes in the same object, so one ReadTone
                // call fills them.
                in.ReadTone(*t, track.sound);
                if (!t->is_object()) continue;
                in.Read(*t, "gate", track.gate);
                in.Read(*t, "repeat", track.repeat);
                in.Read(*t, "notes", track.notes);
                r.tracks.push_back(std::move(track));
            }
            if (r.channels != 1 && r.channels != 2) {
                log::Warning("audio: recipe '{}': channels must be 1 or 2; using 1", r.name);
                r.channels = 1;
            }
            recipes.push_back(std::move(r));
        }
    } catch (const json::exception& e) {
        log::Error("audio: sound recipes could not be read ({})", e.what());
        // An exception part way drops the recipes already read too, so the caller gets the whole
        // list or none.
        recipes.clear();
    }
    return recipes;
}

}  // namespace gulch::audio
