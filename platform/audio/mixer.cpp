#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gulch::audio {

Mixer::Mixer(int outputRate, std::size_t commandCapacity)
    : outputRate_(outputRate > 0 ? outputRate : 48000), queue_(commandCapacity) {
    groupVolume_.fill(1.f);
    groupParent_.fill(kMasterGroup);
    groupGain_.fill(1.f);
}

bool Mixer::Submit(const MixCommand& command) { return queue_.Push(command); }

void Mixer::CountVoices() {
    const auto n = std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; });
    activeVoices_.store(static_cast<int>(n), std::memory_order_relaxed);
}

Mixer::Voice* Mixer::FreeVoice() {
    Voice* oldest = nullptr;
    Voice* oldestShot = nullptr;
    for (Voice& v : voices_) {
        if (!v.active) return &v;
        if (!oldest || v.serial < oldest->serial) oldest = &v;
        if (!v.main && (!oldestShot || v.serial < oldestShot->serial)) oldestShot = &v;
    }
    // All busy: a one-shot is the cheapest loss; music and loops are main voices.
    return oldestShot ? oldestShot : oldest;
}

void Mixer::StartVoice(const MixCommand& c, bool main) {
    // No samples (a clip not made yet, played on the null device): the voice keeps time in silence.
    if (c.frames <= 0 || (c.channels != 1 && c.channels != 2)) return;
    Voice* v = nullptr;
    if (main) {
        for (Voice& candidate : voices_)
            if (candidate.active && candidate.main && candidate.source == c.source) v = &candidate;
    }
    if (!v) v = FreeVoice();
    *v = Voice{};
    v->active = true;
    v->main = main;
    v->loop = main && c.loop;
    v->source = c.source;
    v->clip = c.clip;
    v->group = std::clamp(c.group, 0, kMaxGroups - 1);
    v->data = c.data;
    v->frames = c.frames;
    v->channels = c.channels;
    v->rateRatio = static_cast<double>(c.sampleRate) / outputRate_;
    v->volume = c.volume;
    v->scale = main ? 1.f : c.scale;
    v->pitch = c.pitch;
    v->serial = ++serial_;
}

void Mixer::Apply(const MixCommand& c) {
    switch (c.kind) {
        case MixCommand::Kind::PlayMain: StartVoice(c, true); break;
        case MixCommand::Kind::PlayOneShot: StartVoice(c, false); break;
        case MixCommand::Kind::StopSource:
            for (Voice& v : voices_)
                if (v.active && v.source == c.source) v.active = false;
            break;
        case MixCommand::Kind::SourceParams:
            for (Voice& v : voices_) {
                if (!v.active || v.source != c.source) continue;
                v.volume = c.volume;
                v.pitch = c.pitch;
                v.group = std::clamp(c.group, 0, kMaxGroups - 1);
                if (v.main) v.loop = c.loop;
            }
            break;
        case MixCommand::Kind::GroupVolume:
            if (c.group >= 0 && c.group < kMaxGroups) {
                groupVolume_[c.group] = c.volume;
                // Parents always have lower indices, so one forward pass resolves the chain.
                groupParent_[c.group] = (c.group == kMasterGroup || c.parent >= c.group) ? kMasterGroup : c.parent;
            }
            break;
        case MixCommand::Kind::Pause: paused_ = c.paused; break;
        case MixCommand::Kind::Samples:
            for (Voice& v : voices_)
                if (v.active && !v.data && v.clip == c.clip && c.clip != 0) v.data = c.data;
            break;
    }
}

namespace {

// Interpolated frame at a position whose next frame exists (position < frames - 1).
template <int Channels>
inline void Frame(const float* d, double position, float& l, float& r) {
    const auto i0 = static_cast<std::int64_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i0));
    if constexpr (Channels == 1) {
        const float a = d[i0], b = d[i0 + 1];
        l = r = a + (b - a) * frac;
    } else {
        const float* p = d + 2 * i0;
        l = p[0] + (p[2] - p[0]) * frac;
        r = p[1] + (p[3] - p[1]) * frac;
    }
}

// Mixes count frames with no boundary checks; returns the position after them.
template <int Channels>
double Run(const float* d, double pos, double step, float& g, float stepGain, float* o, int count) {
    for (int k = 0; k < count; ++k) {
        float l, r;
        Frame<Channels>(d, pos, l, r);
        g += stepGain;
        o[2 * k] += l * g;
        o[2 * k + 1] += r * g;
        pos += step;
    }
    return pos;
}

}  // namespace

// One frame's step of the play position: past the clip's end a looping voice wraps, any other
// ends (false). Mixing and skipping share it so both end on the same frame.
bool Mixer::StepPosition(Voice& v, double step, std::int64_t n) {
    v.position += step;
    if (v.position < static_cast<double>(n)) return true;
    if (!v.loop) {
        v.active = false;
        return false;
    }
    v.position = std::fmod(v.position, static_cast<double>(n));
    return true;
}

void Mixer::MixVoice(Voice& v, float target, float* out, int frames) {
    const float start = v.fresh ? target : v.gain;
    const float stepGain = (target - start) / static_cast<float>(frames);
    const double step = v.rateRatio * v.pitch;
    const float* d = v.data;
    const std::int64_t n = v.frames;
    const double last = static_cast<double>(n - 1);
    float g = start;
    int i = 0;
    while (i < frames) {
        // Frames that can be read before the interpolation needs the frame past the end:
        // those run without any boundary checks.
        int run = 0;
        if (v.position < last) {
            const double room = (last - v.position) / step;
            run = room >= static_cast<double>(frames - i) ? frames - i : static_cast<int>(room);
        }
        if (run > 0) {
            v.position = v.channels == 1 ? Run<1>(d, v.position, step, g, stepGain, out + 2 * i, run)
                                         : Run<2>(d, v.position, step, g, stepGain, out + 2 * i, run);
            i += run;
            continue;
        }
        // Near the end: past the last frame comes the loop's first frame, or silence.
        const auto i0 = static_cast<std::int64_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        const std::int64_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : -1);
        for (int ch = 0; ch < 2; ++ch) {
            const int c = v.channels == 1 ? 0 : ch;
            const float a = d[i0 * v.channels + c];
            const float b = i1 >= 0 ? d[i1 * v.channels + c] : 0.f;
            out[2 * i + ch] += (a + (b - a) * frac) * (g + stepGain);
        }
        g += stepGain;
        ++i;
        if (!StepPosition(v, step, n)) break;
    }
    v.gain = target;
    v.fresh = false;
}

// Steps the position exactly as MixVoice does (the same additions in the same
// order), so a voice ends, loops and resumes on the same frame either way.
void Mixer::SkipVoice(Voice& v, float target, int frames) {
    const double step = v.rateRatio * v.pitch;
    const std::int64_t n = v.frames;
    const double last = static_cast<double>(n - 1);
    int i = 0;
    while (i < frames) {
        int run = 0;
        if (v.position < last) {
            const double room = (last - v.position) / step;
            run = room >= static_cast<double>(frames - i) ? frames - i : static_cast<int>(room);
        }
        if (run > 0) {
            double pos = v.position;
            for (int k = 0; k < run; ++k) pos += step;
            v.position = pos;
            i += run;
            continue;
        }
        ++i;
        if (!StepPosition(v, step, n)) break;
    }
    v.gain = target;
    v.fresh = false;
}

void Mixer::UpdateGroupGains() {
    groupGain_[kMasterGroup] = groupVolume_[kMasterGroup];
    for (int g = 1; g < kMaxGroups; ++g) groupGain_[g] = groupVolume_[g] * groupGain_[groupParent_[g]];
}

void Mixer::Advance(int frames) {
    MixCommand c;
    while (queue_.Pop(c)) Apply(c);
    if (frames > 0) framesRendered_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
    if (frames > 0 && !paused_) {
        UpdateGroupGains();
        for (Voice& v : voices_)
            if (v.active) SkipVoice(v, v.volume * v.scale * groupGain_[v.group], frames);
    }
    CountVoices();
}

void Mixer::Render(float* out, int frames) {
    MixCommand c;
    while (queue_.Pop(c)) Apply(c);
    const bool silent = frames <= 0 || !out || paused_;
    if (out && frames > 0) {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        framesRendered_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
    }
    if (silent) {
        CountVoices();
        return;
    }

    UpdateGroupGains();
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const float target = v.volume * v.scale * groupGain_[v.group];
        if (v.data) MixVoice(v, target, out, frames);
        else SkipVoice(v, target, frames);
    }
    CountVoices();
}

}  // namespace gulch::audio
