/*
 * Moves tweens forward in time and writes their values. Each pass takes due tweens from the
 * pending list into two running lists, one for floats and one for everything else, and steps the
 * plain ones in a tight loop. Tweens with a delay, an update callback, a backward loop or a more
 * general op leave that loop through Slow, Advance and Run, which read start values, finish loops
 * and call back. Sequences do not step their children by frame time: they place each child at an
 * absolute time through ApplyAt. Callbacks and setters may kill the tween being stepped, so the
 * slot's generation is checked after them before the record is used again.
 */
#include "platform/core/log.h"
#include "platform/scene/transform.h"
#include "platform/tween/ease_curves.h"
#include "platform/tween/store.h"

#include <algorithm>
#include <cmath>

namespace gulch::tween::detail {
namespace {

// Float sums of frame times land a hair short of round durations (60 × 1/60 s);
// within this fraction of the end a loop counts as finished.
constexpr float kEndTolerance = 1e-5f;
// Compared with normalised time, so the slack grows with the duration: a 100 s loop may end 1 ms
// early.
constexpr float kOneMinus = 1.f - kEndTolerance;

// The cast is unchecked, so the id must have come from a Transform. A null from Lookup stays null
// through the cast.
inline Transform* TransformOf(RawId id) { return static_cast<Transform*>(Object::Lookup(id.Get())); }
inline Vec3 V3(const float* f) { return {f[0], f[1], f[2]}; }
inline void Store3(float* f, const Vec3& v) { f[0] = v.x; f[1] = v.y; f[2] = v.z; }

// The plain ops, written inline in the hot loop. False when the transform is gone.
inline bool ApplyFast(Hot& h, float e) {
    switch (h.op) {
        case Op::None: return true;
        case Op::FloatRef:
            // An owner index of zero means no object vouches for the float, so the pointer is used
            // as it is and whoever made the tween has to keep it valid.
            if (h.p.f.owner.index && !Object::Lookup(h.p.f.owner.Get())) return false;
            *h.p.f.dst = h.p.f.from + h.p.f.delta * e;
            return true;
        case Op::Position:
        case Op::LocalPosition:
        case Op::LocalScale:
        case Op::Euler:
        case Op::LocalEuler: {
            Transform* t = TransformOf(h.p.v.tr);
            if (!t) return false;
            // The five vector ops share one payload layout, so the eased value is worked out once
            // and only the setter differs.
            const Vec3 v(h.p.v.from[0] + h.p.v.delta[0] * e, h.p.v.from[1] + h.p.v.delta[1] * e,
                         h.p.v.from[2] + h.p.v.delta[2] * e);
            switch (h.op) {
                case Op::Position: t->SetPosition(v); break;
                case Op::LocalPosition: t->SetLocalPosition(v); break;
                case Op::LocalScale: t->SetLocalScale(v); break;
                // The angles are interpolated before they become a quaternion, so a turn from 0 to
                // 720 really goes round twice. At e = 0.25 it stands at 180.
                case Op::Euler: t->SetRotation(QuatFromEuler(v)); break;
                default: t->SetLocalRotation(QuatFromEuler(v)); break;
            }
            return true;
        }
        case Op::PositionAxis:
        case Op::LocalPositionAxis: {
            Transform* t = TransformOf(h.p.a.tr);
            if (!t) return false;
            const bool world = h.op == Op::PositionAxis;
            // The position is read back on every step so the other two axes keep what others
            // wrote. An x tween and a y tween can therefore run on one transform together.
            Vec3 p = world ? t->Position() : t->LocalPosition();
            p[h.p.a.axis] = h.p.a.from + h.p.a.delta * e;
            if (world) t->SetPosition(p);
            else t->SetLocalPosition(p);
            return true;
        }
        default: return true;
    }
}

// Mixes the bits so that neighbouring inputs give unrelated outputs. Each step can be undone (the
// multipliers are odd), so two different inputs never collide, but zero maps to zero.
inline std::uint32_t HashU(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Uniform in [-1, 1], fixed by (seed, k, axis).
inline float Signed(std::uint32_t seed, std::uint32_t k, std::uint32_t axis) {
    // With axis 0 to 2 the key k * 3 + axis + 1 is unique: k = 2, axis = 1 gives 8. The low 24
    // bits fit a float exactly, and 16777215 / 8388607.5 is 2, so the result spans -1 to 1.
    return static_cast<float>(HashU(seed ^ HashU(k * 3u + axis + 1u)) & 0xffffffu) / 8388607.5f - 1.f;
}

// A sine that starts and ends at zero and fades linearly. The parts below zero are scaled by
// elasticity, so at 0 the value never swings to the other side.
float PunchCurve(float t, float duration, float vibrato, float elasticity) {
    if (t <= 0.f || t >= 1.f) return 0.f;
    // Counts half waves, and a whole number of them brings the sine back to zero at t = 1. A
    // vibrato of 10 over 0.5 s gives 5.
    const float swings = std::max(1.f, std::round(vibrato * duration));
    float s = std::sin(kPiF * swings * t);
    if (s < 0.f) s *= elasticity;
    return s * (1.f - t);
}

// Runs in straight lines between n + 1 points, the first and last being zero. The points are
// hashed from the seed instead of stored, so the same t gives the same offset in any order of
// calls, also backwards or after a jump in time.
Vec3 ShakeOffset(float t, float duration, float vibrato, float randomness, std::uint32_t seed, const Vec3& strength) {
    if (t <= 0.f || t >= 1.f) return Vec3(0.f);
    // Two segments at least: with one, both of its ends would be zero and nothing would move.
    const int n = std::max(2, static_cast<int>(std::round(vibrato * duration)));
    const float r = std::clamp(randomness / 180.f, 0.f, 1.f);
    auto point = [&](int k) -> Vec3 {
        if (k <= 0 || k >= n) return Vec3(0.f);
        // At r = 0 the points just alternate between +1 and -1; at r = 1 they are fully random.
        // For k = 1, r = 0.5 and a random 0.2 the result is 0.5 + 0.1 = 0.6. The mix stays within
        // -1 and 1 before strength and fading are applied.
        const float sign = (k & 1) ? 1.f : -1.f;
        Vec3 d;
        for (int a = 0; a < 3; ++a) d[a] = sign * (1.f - r) + Signed(seed, static_cast<std::uint32_t>(k), a) * r;
        return d * strength * (1.f - static_cast<float>(k) / static_cast<float>(n));
    };
    const float x = t * static_cast<float>(n);
    const int k = static_cast<int>(x);
    const float f = x - static_cast<float>(k);
    return point(k) * (1.f - f) + point(k + 1) * f;
}

}  // namespace

// ---------------------------------------------------------------- passes

void Store::Activate(UpdateKind kind) {
    // Compacts pending_ in place while reading it. w never passes i, so entries that must wait
    // keep their order.
    std::size_t w = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const std::uint32_t slot = pending_[i];
        Record& r = R(slot);
        if (r.state != State::Pending) continue;  // killed, or moved into a sequence
        // The comparison is strict, so a tween waits for a later tick than the one it was born in.
        // With bornFixed 5 it starts in the pass that raises fixedTick_ to 6.
        const bool due = kind == UpdateKind::Fixed ? r.bornFixed < fixedTick_ : r.bornFrame < frame_;
        if (r.kind != kind || !due) {
            pending_[w++] = slot;
            continue;
        }
        auto& list = List(kind, r.hot.op);
        // The hot part is copied into the list, and that copy is the one the passes advance. pos
        // leads from the record back to it. The push may reallocate the list, which is why this
        // has to happen before PassList takes its raw pointer.
        r.state = State::Running;
        r.pos = static_cast<std::uint32_t>(list.size());
        list.push_back(r.hot);
    }
    pending_.resize(w);
}

// Everything but the plain fast path, kept out of line so the hot loop stays small.
[[gnu::noinline]] void Store::Slow(Hot& h, float d) {
    const std::uint16_t flags = h.flags;
    if (flags & (kPaused | kDead)) return;
    // Owned without kSlow means that only the check on the owner keeps this float out of the hot
    // loop, so the same short step is done here after that check.
    if ((flags & (kOwned | kSlow)) == kOwned) {
        // A float kept in an object: written only while the object lives.
        if (!Object::Lookup(h.p.f.owner.Get())) {
            Kill(h.slot, KillMode::Quiet);
            return;
        }
        const float e = h.elapsed + d;
        const float t = e * h.invDuration;
        if (t < kOneMinus) {
            *h.p.f.dst = h.p.f.from + h.p.f.delta * CurveHot(h.ease, t);
            h.elapsed = e;
            return;
        }
    }
    Advance(h, d);
}

template <bool kFloats>
void Store::PassList(std::vector<Hot>& list, int& dead, float dt, float unscaledDt) {
    // The list can't reallocate during its pass (new tweens wait in pending_),
    // so the raw pointer stays valid while callbacks run. Dead entries are
    // skipped here and swept out afterwards.
    Hot* const data = list.data();
    // With kFloats set, the entries are taken to be FloatRef ones, so the value is written with no
    // switch on the op. Floats that need an owner check carry kOwned and fail the flag test below.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Hot& h = data[i];
        const std::uint16_t flags = h.flags;
        const float d = (flags & kUnscaled) ? unscaledDt : dt;
        if (!(flags & (kSlow | kPaused | kDead | kOwned))) {
            const float e = h.elapsed + d;
            const float t = e * h.invDuration;
            // At the end of a loop elapsed is left as it was, because Run adds the step itself.
            // Storing e first would count this frame twice.
            if (t < kOneMinus) {
                if constexpr (kFloats) {
                    *h.p.f.dst = h.p.f.from + h.p.f.delta * CurveHot(h.ease, t);
                    h.elapsed = e;
                } else if (ApplyFast(h, CurveHot(h.ease, t))) {
                    h.elapsed = e;
                } else {
                    Kill(h.slot, KillMode::Quiet);
                }
                continue;
            }
        }
        Slow(h, d);
    }
    // Sweeping waits until the walk is over because it moves entries, and it is skipped when
    // nothing died.
    if (dead > 0) {
        Sweep(list);
        dead = 0;
    }
}

// Closes the gaps and keeps the order. With A, a dead entry and C, C moves to index 1 and its
// record's pos is set to 1; a stale pos would lead to another tween's entry.
void Store::Sweep(std::vector<Hot>& list) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].flags & kDead) continue;
        if (w != i) {
            list[w] = list[i];
            R(list[w].slot).pos = static_cast<std::uint32_t>(w);
        }
        ++w;
    }
    list.resize(w);
}

void Store::Pass(UpdateKind kind, float dt, float unscaledDt) {
    // The tick must go up before Activate, which compares birth ticks with it.
    if (kind == UpdateKind::Fixed) ++fixedTick_;
    FlushGraveyard();
    Activate(kind);
    ++passDepth_;
    auto& lists = running_[static_cast<int>(kind)];
    const auto k = static_cast<int>(kind);
    // Running floats are stepped first, so setters and callbacks in the second list see this
    // pass's float values.
    PassList<true>(lists[0], dead_[k][0], dt, unscaledDt);
    PassList<false>(lists[1], dead_[k][1], dt, unscaledDt);
    // Lowered before the last flush, so that the flush runs outside this pass.
    --passDepth_;
    FlushGraveyard();
}

// ---------------------------------------------------------------- one tween

bool Store::Call(std::uint32_t slot, std::function<void()> Record::*cb) {
    Record& r = R(slot);
    // Taken before the callback, which may kill this tween and let its slot be used again; the old
    // generation then no longer matches. The kDead test catches a tween that is killed but still
    // has its entry. On false the caller must not touch the tween any more.
    const std::uint32_t gen = r.generation;
    if (r.*cb) Invoke(r.*cb);
    return Alive(slot, gen) && !(HotOf(r).flags & kDead);
}

// Decides whether the hot loop may step this tween. That loop knows nothing of delays, first
// starts, update callbacks or backward play, so this has to be called after a change to any of
// them. A yoyo tween is slow while loopsDone is 1 and may be fast again at 2.
void Store::RefreshSlow(Record& r, Hot& h) {
    const bool backward = r.loopType == LoopType::Yoyo && (r.loopsDone & 1);
    const bool slow = h.op >= kFirstGeneral || !r.started || r.delayElapsed < r.delay || r.onUpdate || backward;
    h.flags = static_cast<std::uint16_t>(slow ? (h.flags | kSlow) : (h.flags & ~kSlow));
}

bool Store::Advance(Hot& h, float dt) {
    const std::uint32_t slot = h.slot;
    Record& r = R(slot);
    if (r.target && !Object::Lookup(r.target)) {
        Kill(slot, KillMode::Quiet);
        return false;
    }
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return true;
        // Time beyond the delay goes into the tween. With a delay of 0.5, 0.49 already waited and
        // a step of 0.03, the tween begins 0.02 in.
        dt = r.delayElapsed - r.delay;
    }
    if (!r.started) {
        // The start value is read only now, after the delay, so it includes whatever changed the
        // target in the meantime.
        if (!Startup(r, h)) {
            Kill(slot, KillMode::Quiet);
            return false;
        }
        if (!Call(slot, &Record::onStart)) return false;
    }
    return Run(r, h, dt);
}

void Store::ComputeDuration(Record& r, Hot& h) {
    // Until this runs, duration holds a speed in units per second. From 2 to 10 at speed 4 the
    // distance is 8 and the duration becomes 2 s. Clearing the flag keeps a second call from
    // dividing again, and the deltas must be known beforehand.
    if (r.speedBased) {
        const float speed = r.duration;
        float distance = 0.f;
        switch (h.op) {
            case Op::FloatRef: distance = std::fabs(h.p.f.delta); break;
            case Op::PositionAxis:
            case Op::LocalPositionAxis: distance = std::fabs(h.p.a.delta); break;
            case Op::Position:
            case Op::LocalPosition:
            case Op::LocalScale:
            case Op::Euler:
            case Op::LocalEuler: distance = glm::length(V3(h.p.v.delta)); break;
            case Op::Jump:
            case Op::LocalJump:
            case Op::Value:
                distance = r.valueType == ValueType::Int ? std::fabs(static_cast<float>(r.delta.i))
                                                        : glm::length(r.delta.v);
                break;
            case Op::Rotation:
            case Op::LocalRotation:
            // The angle between the two rotations in degrees, so a quarter turn at speed 45 takes
            // 2 s.
            case Op::LookAt: distance = glm::degrees(glm::angle(glm::inverse(r.qFrom) * r.qTo)); break;
            // Ops without a distance get exactly one second at a positive speed.
            default: distance = speed; break;
        }
        r.duration = speed > 0.f ? distance / speed : 0.f;
        r.speedBased = false;
    }
    // A huge but finite inverse makes any real step count as past the end, while zero elapsed
    // still gives 0. Infinity would turn 0 into NaN there.
    h.invDuration = r.duration > 0.f ? 1.f / r.duration : 1e30f;
}

// Reads the start value, turns the target value into a delta and works out the duration. It
// returns false, with started still unset, when the target object is gone.
bool Store::Startup(Record& r, Hot& h) {
    Transform* t = nullptr;
    switch (h.op) {
        case Op::Position: case Op::LocalPosition: case Op::LocalScale: case Op::Euler: case Op::LocalEuler:
            t = TransformOf(h.p.v.tr);
            break;
        case Op::PositionAxis: case Op::LocalPositionAxis: t = TransformOf(h.p.a.tr); break;
        case Op::Rotation: case Op::LocalRotation: case Op::LookAt: case Op::Jump: case Op::LocalJump:
        case Op::PunchScale: case Op::ShakeScale:
            t = static_cast<Transform*>(Object::Lookup(r.target));
            break;
        default: break;
    }
    const bool needsTransform = h.op != Op::None && h.op != Op::FloatRef && h.op != Op::Value && h.op != Op::Sequence;
    // Tested ahead of the second switch because its transform cases use t without a check.
    if (needsTransform && !t) return false;
    if (h.op == Op::FloatRef && h.p.f.owner.index && !Object::Lookup(h.p.f.owner.Get())) return false;

    switch (h.op) {
        case Op::FloatRef: {
            const float from = r.explicitFrom ? r.from.v.x : *h.p.f.dst;
            // With a start of 3 and a target of 2, a relative tween ends at 5 (delta 2) and an
            // absolute one at 2 (delta -1). origin keeps the first start because incremental loops
            // move from.
            const float end = r.relative ? from + r.to.v.x : r.to.v.x;
            h.p.f.from = from;
            h.p.f.delta = end - from;
            r.origin.v.x = from;
            break;
        }
        case Op::Position: case Op::LocalPosition: case Op::LocalScale: case Op::Euler: case Op::LocalEuler: {
            Vec3 cur;
            switch (h.op) {
                case Op::Position: cur = t->Position(); break;
                case Op::LocalPosition: cur = t->LocalPosition(); break;
                case Op::LocalScale: cur = t->LocalScale(); break;
                case Op::Euler: cur = t->EulerAngles(); break;
                default: cur = t->LocalEulerAngles(); break;
            }
            const Vec3 from = r.explicitFrom ? Vec3(r.from.v) : cur;
            const Vec3 end = r.relative ? from + Vec3(r.to.v) : Vec3(r.to.v);
            Store3(h.p.v.from, from);
            Store3(h.p.v.delta, end - from);
            r.origin.v = Vec4(from, 0.f);
            break;
        }
        case Op::PositionAxis: case Op::LocalPositionAxis: {
            const Vec3 cur = h.op == Op::PositionAxis ? t->Position() : t->LocalPosition();
            const float from = r.explicitFrom ? r.from.v.x : cur[h.p.a.axis];
            const float end = r.relative ? from + r.to.v.x : r.to.v.x;
            h.p.a.from = from;
            h.p.a.delta = end - from;
            r.origin.v.x = from;
            break;
        }
        case Op::Rotation: case Op::LocalRotation: {
            const Quat cur = h.op == Op::Rotation ? t->Rotation() : t->LocalRotation();
            r.qFrom = r.explicitFrom ? r.qFrom : cur;
            // Multiplying on the right makes the relative turn happen about the object's own axes.
            if (r.relative) r.qTo = r.qFrom * r.qTo;
            break;
        }
        case Op::LookAt: {
            r.qFrom = t->Rotation();
            Vec3 dir = Vec3(r.to.v) - t->Position();
            // The direction is fixed here and does not follow the transform if it moves later.
            // Dropping y leaves a turn about the vertical axis only, and a point too close to give
            // a direction leaves the rotation alone, since normalising a zero vector gives NaN.
            if (r.yOnly) dir.y = 0.f;
            r.qTo = glm::length(dir) > 1e-6f ? QuatLookRotation(glm::normalize(dir)) : r.qFrom;
            break;
        }
        case Op::Jump: case Op::LocalJump: {
            const Vec3 cur = h.op == Op::Jump ? t->Position() : t->LocalPosition();
            const Vec3 from = r.explicitFrom ? Vec3(r.from.v) : cur;
            const Vec3 end = r.relative ? from + Vec3(r.to.v) : Vec3(r.to.v);
            r.from.v = Vec4(from, 0.f);
            r.delta.v = Vec4(end - from, 0.f);
            r.origin = r.from;
            break;
        }
        case Op::PunchScale: case Op::ShakeScale:
            r.origin.v = Vec4(t->LocalScale(), 0.f);
            break;
        case Op::Value: {
            // The plain function pointer wins over the std::function. With neither, the start is a
            // default Value.
            if (!r.explicitFrom) r.from = r.getFn ? r.getFn(r.context) : (r.get ? r.get() : tween::Value{});
            if (r.valueType == ValueType::Int) {
                const std::int64_t end = r.relative ? r.from.i + r.to.i : r.to.i;
                r.delta.i = end - r.from.i;
            } else {
                const Vec4 end = r.relative ? r.from.v + r.to.v : r.to.v;
                r.delta.v = end - r.from.v;
            }
            r.origin = r.from;
            break;
        }
        default: break;
    }
    // The order matters: ComputeDuration needs the deltas from above, and RefreshSlow would keep
    // the tween slow if started were not yet set.
    r.started = true;
    ComputeDuration(r, h);
    RefreshSlow(r, h);
    return true;
}

// Each incremental loop begins where the last one ended: from 0 to 10, the third loop (loopsDone
// 2) starts at 20. The base is worked out from origin every time, so errors don't add up and
// ApplyAt can go to any loop directly. Rotations keep their ends and repeat the same arc.
void Store::SetLoopBase(Record& r, Hot& h) {
    if (r.loopType != LoopType::Incremental || !r.started) return;
    const auto k = static_cast<float>(r.loopsDone);
    switch (h.op) {
        case Op::FloatRef: h.p.f.from = r.origin.v.x + h.p.f.delta * k; break;
        case Op::PositionAxis: case Op::LocalPositionAxis: h.p.a.from = r.origin.v.x + h.p.a.delta * k; break;
        case Op::Position: case Op::LocalPosition: case Op::LocalScale: case Op::Euler: case Op::LocalEuler:
            Store3(h.p.v.from, Vec3(r.origin.v) + V3(h.p.v.delta) * k);
            break;
        case Op::Jump: case Op::LocalJump: r.from.v = r.origin.v + r.delta.v * k; break;
        case Op::Value:
            r.from.v = r.origin.v + r.delta.v * k;
            r.from.i = r.origin.i + r.delta.i * r.loopsDone;
            break;
        default: break;
    }
}

// e is the eased time and raw the time before easing. Punch and shake use raw because their curves
// bring their own shape.
bool Store::Apply(Record& r, Hot& h, float e, float raw) {
    if (h.op < kFirstGeneral) return ApplyFast(h, e);
    switch (h.op) {
        case Op::Rotation: case Op::LocalRotation: case Op::LookAt: {
            auto* t = static_cast<Transform*>(Object::Lookup(r.target));
            if (!t) return false;
            // slerp takes the short way round, so turns beyond 180 degrees need the Euler ops.
            const Quat q = glm::slerp(r.qFrom, r.qTo, e);
            if (h.op == Op::LocalRotation) t->SetLocalRotation(q);
            else t->SetRotation(q);
            return true;
        }
        case Op::Jump: case Op::LocalJump: {
            auto* t = static_cast<Transform*>(Object::Lookup(r.target));
            if (!t) return false;
            Vec3 p = Vec3(r.from.v) + Vec3(r.delta.v) * e;
            // Each hop is the parabola 4f(1 - f), which peaks at 1. With two hops and e = 0.25, f
            // is 0.5 and the height is the full p0. At the ends, or when an ease overshoots them,
            // the height is zero so the landing is exact.
            const float hops = e * std::max(1.f, r.p1);
            const float f = (e <= 0.f || e >= 1.f) ? 0.f : hops - std::floor(hops);
            p.y += r.p0 * 4.f * f * (1.f - f);
            if (h.op == Op::Jump) t->SetPosition(p);
            else t->SetLocalPosition(p);
            return true;
        }
        case Op::PunchScale: case Op::ShakeScale: {
            auto* t = static_cast<Transform*>(Object::Lookup(r.target));
            if (!t) return false;
            const Vec3 base(r.origin.v);
            const Vec3 amount(r.to.v);
            const Vec3 offset = h.op == Op::PunchScale ? amount * PunchCurve(raw, r.duration, r.p0, r.p1)
                                                       : ShakeOffset(raw, r.duration, r.p0, r.p1, r.seed, amount);
            t->SetLocalScale(base + offset);
            return true;
        }
        case Op::Value: {
            tween::Value v;
            // Integers are scaled in double and rounded to the nearest: a delta of 10 at e = 0.26
            // adds 3. At e = 1 this lands on the end.
            if (r.valueType == ValueType::Int)
                v.i = r.from.i + static_cast<std::int64_t>(std::llround(static_cast<double>(r.delta.i) * e));
            else
                v.v = r.from.v + r.delta.v * e;
            if (r.setFn) r.setFn(r.context, v);
            else if (r.set) r.set(v);
            return true;
        }
        default: return true;
    }
}

bool Store::Run(Record& r, Hot& h, float dt) {
    const std::uint32_t slot = h.slot;
    const std::uint32_t gen = r.generation;
    auto alive = [&] { return Alive(slot, gen) && !(HotOf(r).flags & kDead); };
    const bool isSeq = h.op == Op::Sequence;
    h.elapsed += dt;
    int guard = 0;
    // One step may finish several loops: with a duration of 0.4 and a step of 1.0 the body runs
    // twice and 0.2 remains. A duration of zero enters at once.
    while (r.duration <= 0.f || h.elapsed * h.invDuration >= kOneMinus) {
        const bool backward = r.loopType == LoopType::Yoyo && (r.loopsDone & 1);
        const float endT = backward ? 0.f : 1.f;
        // The exact end is written before the loop is counted, so a loop lands on its end value
        // even when the frame time overshoots it.
        bool ok = isSeq ? DriveSequence(r, endT * r.duration, backward) : Apply(r, h, endT, endT);
        // Checked before ok, because a setter or a child's callback may already have killed the
        // tween.
        if (!alive()) return false;
        if (!ok) {
            Kill(slot, KillMode::Quiet);
            return false;
        }
        ++r.loopsDone;
        // Negative loops means endless, but an endless tween of zero length ends after one loop,
        // as it would otherwise never leave this while.
        const bool last = (r.loops >= 0 && r.loopsDone >= std::max(1, r.loops)) ||
                          (r.duration <= 0.f && r.loops < 0);
        if (last) {
            h.elapsed = r.duration;
            if (!Call(slot, &Record::onUpdate)) return false;
            if (!Call(slot, &Record::onComplete)) return false;
            Kill(slot, KillMode::Normal);
            return false;
        }
        if (!Call(slot, &Record::onStepComplete)) return false;
        // Subtracting instead of zeroing carries the surplus time into the next loop, so looping
        // tweens don't drift.
        h.elapsed -= r.duration;
        SetLoopBase(r, h);
        if (isSeq) ResetChildren(r);
        if (++guard > 10000) h.elapsed = 0.f;  // a tiny loop can't eat a long stall
    }
    RefreshSlow(r, h);
    const float t = h.elapsed * h.invDuration;
    const bool backward = r.loopType == LoopType::Yoyo && (r.loopsDone & 1);
    // Backward loops mirror the time before easing, so the motion retraces its path: t = 0.25 is
    // eased as 0.75.
    const float raw = backward ? 1.f - t : t;
    const float e = Curve(h.ease, raw);
    const bool ok = isSeq ? DriveSequence(r, e * r.duration, backward) : Apply(r, h, e, raw);
    if (!alive()) return false;
    if (!ok) {
        Kill(slot, KillMode::Quiet);
        return false;
    }
    return Call(slot, &Record::onUpdate);
}

// Puts the tween at an absolute time, counted from the end of its delay, without calling its own
// callbacks. Loop count, loop base and elapsed are all set from that time, so earlier state
// doesn't matter.
bool Store::ApplyAt(Record& r, Hot& h, float seconds) {
    const int loops = r.loops < 0 ? 1 << 30 : std::max(1, r.loops);
    int loop = 0;
    float local = seconds;
    if (r.duration > 0.f) {
        // The cap keeps the exact end in the last loop. With duration 1 and three loops, 2.5 gives
        // loop 2 at 0.5, and 3 gives loop 2 at 1 instead of the start of a fourth.
        loop = std::min(loops - 1, static_cast<int>(std::floor(seconds / r.duration)));
        local = seconds - static_cast<float>(loop) * r.duration;
    }
    r.loopsDone = loop;
    SetLoopBase(r, h);
    h.elapsed = local;
    const float t = r.duration > 0.f ? std::clamp(local / r.duration, 0.f, 1.f) : 1.f;
    const bool backward = r.loopType == LoopType::Yoyo && (loop & 1);
    const float raw = backward ? 1.f - t : t;
    if (h.op == Op::Sequence) return DriveSequence(r, Curve(h.ease, raw) * r.duration, backward);
    return Apply(r, h, Curve(h.ease, raw), raw);
}

// ---------------------------------------------------------------- sequences

void Store::ResetChildren(Record& seq) {
    for (const Child& c : seq.children) {
        Record& cr = R(c.slot);
        // started is left set, so later loops reuse the first start values and onStart is not
        // called again.
        cr.childDone = false;
        cr.loopsDone = 0;
        if (cr.hot.op == Op::Sequence) ResetChildren(cr);
    }
}

bool Store::DriveChild(Record& seq, Record& c, float local) {
    const std::uint32_t seqSlot = seq.hot.slot;
    const std::uint32_t seqGen = seq.generation;
    auto alive = [&] { return Alive(seqSlot, seqGen); };
    if (c.target && !Object::Lookup(c.target)) {
        Kill(seqSlot, KillMode::Quiet);
        return false;
    }
    // The sequence's time is rescaled by its duration, so a child due exactly
    // now may read a hair early.
    local -= c.delay;
    // A child that still waits for its delay is left alone the first time. Once it has started, as
    // in a later loop of the sequence, it is held at its start value during the delay.
    if (local < -kEndTolerance && !c.started) return true;
    local = std::max(local, 0.f);
    if (!c.started) {
        // Start values are read when the child's turn comes, so it picks up where the children
        // before it left the target. A child that can't start takes the whole sequence down.
        if (!Startup(c, c.hot)) {
            Kill(seqSlot, KillMode::Quiet);
            return false;
        }
        if (c.onStart) Invoke(c.onStart);
        if (!alive()) return false;
    }
    const float full = FullDuration(c);
    // A child of zero length is done the first time it is due, which is how callbacks in a
    // sequence get called.
    const bool done = local >= full * kOneMinus;
    if (!ApplyAt(c, c.hot, done ? full : local)) {
        Kill(seqSlot, KillMode::Quiet);
        return false;
    }
    if (c.onUpdate) {
        Invoke(c.onUpdate);
        if (!alive()) return false;
    }
    if (done) {
        // Set before the callback. DriveSequence skips finished children, so onComplete comes once
        // per forward run until the flag is cleared.
        c.childDone = true;
        if (c.onComplete) Invoke(c.onComplete);
        if (!alive()) return false;
    }
    return true;
}

bool Store::DriveSequence(Record& seq, float tau, bool backward) {
    const std::uint32_t seqSlot = seq.hot.slot;
    const std::uint32_t seqGen = seq.generation;
    if (!backward) {
        for (std::size_t i = 0; i < seq.children.size(); ++i) {
            // Copied, because callbacks run inside DriveChild and the loop should not hold a
            // reference into the vector.
            const Child c = seq.children[i];
            Record& cr = R(c.slot);
            // For a start of 2 the child is due from 1.99997. The loop goes on past children that
            // aren't due, so it doesn't rely on their being sorted by start time.
            if (cr.childDone || tau < c.start * kOneMinus - kEndTolerance) continue;
            if (!DriveChild(seq, cr, tau - c.start)) return Alive(seqSlot, seqGen);
        }
        return true;
    }
    // Last child first, so that the earliest one has the final word on a shared target. If A moves
    // an object from 0 to 1 s and B from 1 to 2 s, at 0.5 B writes its start and A then overwrites
    // it with its midpoint.
    for (std::size_t i = seq.children.size(); i-- > 0;) {
        const Child c = seq.children[i];
        Record& cr = R(c.slot);
        if (!cr.started) continue;
        // Lets the child play again on the next forward run.
        cr.childDone = false;
        const float local = std::clamp(tau - c.start - cr.delay, 0.f, FullDuration(cr));
        if (!ApplyAt(cr, cr.hot, local)) {
            Kill(seqSlot, KillMode::Quiet);
            return Alive(seqSlot, seqGen);
        }
    }
    return true;
}

// ---------------------------------------------------------------- jumps in time

bool Store::StartNow(std::uint32_t slot) {
    // Reads the start value ahead of the first update, without calling onStart. After false the
    // tween has been killed.
    Record& r = R(slot);
    if (r.started) return true;
    if (!Startup(r, HotOf(r))) {
        log::Warning("Tween: the target of a tween is gone; the tween is killed.");
        Kill(slot, KillMode::Quiet);
        return false;
    }
    return true;
}

void Store::Reverse(Record& r, Hot& h) {
    switch (h.op) {
        // From 2 with delta 3 becomes from 5 with delta -3. origin moves along, since incremental
        // loops count from it. The tween must have started, or there are no deltas to turn round.
        case Op::FloatRef: h.p.f.from += h.p.f.delta; h.p.f.delta = -h.p.f.delta; r.origin.v.x = h.p.f.from; break;
        case Op::PositionAxis: case Op::LocalPositionAxis:
            h.p.a.from += h.p.a.delta; h.p.a.delta = -h.p.a.delta; r.origin.v.x = h.p.a.from;
            break;
        case Op::Position: case Op::LocalPosition: case Op::LocalScale: case Op::Euler: case Op::LocalEuler: {
            const Vec3 end = V3(h.p.v.from) + V3(h.p.v.delta);
            Store3(h.p.v.delta, -V3(h.p.v.delta));
            Store3(h.p.v.from, end);
            r.origin.v = Vec4(end, 0.f);
            break;
        }
        case Op::Rotation: case Op::LocalRotation: case Op::LookAt: std::swap(r.qFrom, r.qTo); break;
        case Op::Jump: case Op::LocalJump: case Op::Value:
            r.from.v += r.delta.v; r.delta.v = -r.delta.v;
            r.from.i += r.delta.i; r.delta.i = -r.delta.i;
            r.origin = r.from;
            break;
        default: break;
    }
}

void Store::ApplyStart(Record& r) {
    Hot& h = HotOf(r);
    // Writes the start value at once, so the target doesn't show its old value until the first
    // update.
    if (!Apply(r, h, 0.f, 0.f)) Kill(h.slot, KillMode::Quiet);
}

void Store::Complete(std::uint32_t slot) {
    Record& r = R(slot);
    // A child belongs to its sequence's timeline and can't be completed alone.
    if (r.state == State::Child || r.state == State::Free || r.state == State::Dying) return;
    Hot& h = HotOf(r);
    if (r.target && !Object::Lookup(r.target)) {
        Kill(slot, KillMode::Quiet);
        return;
    }
    // Starting here keeps the order for a tween that never ran: onStart still comes before
    // onComplete.
    if (!r.started) {
        if (!StartNow(slot)) return;
        if (!Call(slot, &Record::onStart)) return;
    }
    const float full = r.loops < 0 ? r.duration : FullDuration(r);
    if (!ApplyAt(r, h, full)) {
        Kill(slot, KillMode::Quiet);
        return;
    }
    if (!Alive(slot, r.generation) || (HotOf(r).flags & kDead)) return;
    if (!Call(slot, &Record::onComplete)) return;
    Kill(slot, KillMode::Normal);
}

void Store::Goto(std::uint32_t slot, float seconds, bool andPlay) {
    Record& r = R(slot);
    if (r.state == State::Child) return;
    const float full = FullDuration(r);
    // Going to the end or beyond means completing, with onComplete and the kill that follow. A
    // negative full length never counts as reached.
    if (full >= 0.f && seconds >= full) {
        Complete(slot);
        return;
    }
    if (!StartNow(slot)) return;
    // The delay counts as over, so the next update moves on from the new time at once.
    r.delayElapsed = r.delay;
    Hot& h = HotOf(r);
    // Without this, children that have already finished would be skipped when the sequence jumps
    // back.
    if (h.op == Op::Sequence) ResetChildren(r);
    if (!ApplyAt(r, h, std::max(0.f, seconds))) {
        Kill(slot, KillMode::Quiet);
        return;
    }
    Hot& after = HotOf(r);
    RefreshSlow(r, after);
    // The pause state is set both ways: without andPlay, a tween that was running stops at the new
    // time.
    after.flags = static_cast<std::uint16_t>(andPlay ? (after.flags & ~kPaused) : (after.flags | kPaused));
}

}  // namespace gulch::tween::detail
