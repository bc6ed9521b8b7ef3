/*
 * Builds tweens and sequences in the installed store and changes them through handles. A handle
 * holds only a slot and generation, looked up afresh on each call, so calls on a finished tween do
 * nothing. The factories create a record, fill in its target and end value and leave the start
 * value to be read when the tween first runs; From and SetFrom read or set it at once instead.
 * Settings that shape the start value must therefore come before those two calls.
 */
#include "platform/tween/tween.h"

#include "platform/core/log.h"
#include "platform/scene/transform.h"
#include "platform/tween/store.h"
#include "platform/tween/tween_system.h"

#include <cmath>

namespace gulch::tween {
namespace {
using detail::Hot;
using detail::KillMode;
using detail::Op;
using detail::Record;
using detail::Store;

Store* S() {
    // Creating tweens and the calls by id report a missing system here, while Find stays silent,
    // so old handles can be used during shutdown without filling the log.
    if (TweenSystem* s = TweenSystem::Current()) return &s->GetStore();
    log::Error("Tween: no tween system is installed (call tween::Install(engine)).");
    return nullptr;
}

// The store and record a handle names, or nulls.
struct Live {
    Store* store = nullptr;
    Record* rec = nullptr;
    // Testing rec is enough, because Find sets both pointers or neither.
    explicit operator bool() const { return rec != nullptr; }
};
Live Find(TweenRef ref) {
    // Slot 0 marks an empty handle, such as the one returned when no system is installed.
    if (ref.slot == 0) return {};
    TweenSystem* s = TweenSystem::Current();
    if (!s) return {};
    Store& st = s->GetStore();
    Record* r = st.Get(ref);
    return r ? Live{&st, r} : Live{};
}

TweenHandle NewTween(Op op, float seconds) {
    Store* s = S();
    if (!s) return {};
    const std::uint32_t slot = s->Create(op);
    // Negative lengths become zero, and a zero-length tween finishes in its first update after any
    // delay.
    s->R(slot).duration = std::max(0.f, seconds);
    return TweenHandle(s->RefOf(slot));
}

// Stores the transform's id instead of its address, so a destroyed transform is noticed at the
// next lookup. With no system installed the handle stays empty and nothing is filled in.
TweenHandle TransformTween(Op op, Transform& t, const Vec3& to, float seconds) {
    TweenHandle h = NewTween(op, seconds);
    if (Live l = Find(h.Ref())) {
        Hot& hot = l.store->HotOf(*l.rec);
        const ObjectId id = t.Id();
        // The simple ops find their transform through the hot payload, the general ones through
        // the record's target. The axis ops use a payload layout of their own, so the id has to go
        // into the matching one.
        if (op < detail::kFirstGeneral) {
            if (op == Op::PositionAxis || op == Op::LocalPositionAxis) hot.p.a.tr = {id.index, id.generation};
            else hot.p.v.tr = {id.index, id.generation};
        }
        l.rec->to.v = Vec4(to, 0.f);
        l.rec->valueType = ValueType::Vec3;
        l.store->SetTarget(h.Ref().slot, id);
    }
    return h;
}

TweenHandle ValueTween(ValueType type, const Value& end, float seconds) {
    TweenHandle h = NewTween(Op::Value, seconds);
    if (Live l = Find(h.Ref())) {
        l.rec->valueType = type;
        l.rec->to = end;
    }
    return h;
}

template <class T>
TweenHandle FunctionTween(std::function<T()> get, std::function<void(T)> set, T end, float seconds) {
    using Traits = detail::ValueTraits<T>;
    TweenHandle h = ValueTween(Traits::kType, Traits::Pack(end), seconds);
    if (Live l = Find(h.Ref())) {
        // An empty function is left unset on purpose: wrapped in a lambda it would look callable
        // to Startup and throw when called.
        if (get) l.rec->get = [g = std::move(get)] { return Traits::Pack(g()); };
        if (set) l.rec->set = [f = std::move(set)](const Value& v) { f(Traits::Unpack(v)); };
    }
    return h;
}
}  // namespace

// ---------------------------------------------------------------- Controls

template <class Self>
Self& Controls<Self>::SetId(TweenId id) {
    if (Live l = Find(ref_)) l.store->SetId(ref_.slot, std::move(id));
    return self();
}

template <class Self>
Self& Controls<Self>::SetTarget(ObjectId target) {
    if (Live l = Find(ref_)) l.store->SetTarget(ref_.slot, target);
    return self();
}

template <class Self>
Self& Controls<Self>::SetDelay(float seconds) {
    if (Live l = Find(ref_)) {
        // A delay given to a running tween has to put it back on the slow path, the only one that
        // counts delays.
        l.rec->delay = std::max(0.f, seconds);
        l.store->RefreshSlow(*l.rec, l.store->HotOf(*l.rec));
    }
    return self();
}

template <class Self>
Self& Controls<Self>::SetEase(Ease ease) {
    // The ease goes through HotOf because a running tween is stepped from its copy in the list.
    // Values from Count upwards are ignored and the old ease stays.
    if (Live l = Find(ref_); l && ease < Ease::Count) l.store->HotOf(*l.rec).ease = ease;
    return self();
}

template <class Self>
Self& Controls<Self>::SetLoops(int count, LoopType type) {
    if (Live l = Find(ref_)) {
        if (l.rec->state == detail::State::Child) {
            log::Warning("Tween: loops must be set before the tween goes into a sequence.");
            return self();
        }
        // Any negative count is stored as -1 for endless, and 0 becomes 1.
        l.rec->loops = count < 0 ? -1 : std::max(1, count);
        l.rec->loopType = type;
        // A new loop type can turn the current loop backward or forward, which decides whether the
        // hot loop may step it.
        l.store->RefreshSlow(*l.rec, l.store->HotOf(*l.rec));
    }
    return self();
}

template <class Self>
Self& Controls<Self>::SetUpdate(UpdateKind kind, bool ignoreTimeScale) {
    if (Live l = Find(ref_)) l.store->SetKind(ref_.slot, kind, ignoreTimeScale);
    return self();
}

// Makes one setter per callback; a second call replaces the first function. Of these fields only
// onUpdate changes what RefreshSlow decides, and without that refresh a tween on the fast path
// would never call it.
#define GULCH_TWEEN_CALLBACK(Name, field)                               \
    template <class Self>                                               \
    Self& Controls<Self>::Name(std::function<void()> f) {               \
        if (Live l = Find(ref_)) {                                      \
            l.rec->field = std::move(f);                                \
            l.store->RefreshSlow(*l.rec, l.store->HotOf(*l.rec));       \
        }                                                               \
        return self();                                                  \
    }
GULCH_TWEEN_CALLBACK(OnStart, onStart)
GULCH_TWEEN_CALLBACK(OnUpdate, onUpdate)
GULCH_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
GULCH_TWEEN_CALLBACK(OnComplete, onComplete)
GULCH_TWEEN_CALLBACK(OnKill, onKill)
#undef GULCH_TWEEN_CALLBACK

template <class Self>
void Controls<Self>::Kill(bool complete) {
    if (Live l = Find(ref_)) {
        // With complete set, the tween is moved to its end and onComplete is called before it is
        // killed.
        if (complete) l.store->Complete(ref_.slot);
        else l.store->Kill(ref_.slot, KillMode::Normal);
    }
}

template <class Self>
void Controls<Self>::Complete() {
    if (Live l = Find(ref_)) l.store->Complete(ref_.slot);
}

template <class Self>
void Controls<Self>::Pause() {
    // Both the hot loop and Slow skip a paused tween, so its delay stands still as well as its
    // time.
    if (Live l = Find(ref_)) l.store->HotOf(*l.rec).flags |= detail::kPaused;
}

template <class Self>
void Controls<Self>::Play() {
    if (Live l = Find(ref_)) l.store->HotOf(*l.rec).flags &= static_cast<std::uint16_t>(~detail::kPaused);
}

template <class Self>
bool Controls<Self>::IsActive() const {
    // No flag is tested here, so a paused tween counts as active.
    return bool(Find(ref_));
}

template <class Self>
bool Controls<Self>::IsPlaying() const {
    Live l = Find(ref_);
    if (!l) return false;
    // A child has no clock of its own, so the answer comes from the outermost sequence around it.
    Record* r = l.rec;
    while (r->state == detail::State::Child) r = &l.store->R(r->parent);
    return !(l.store->HotOf(*r).flags & detail::kPaused);
}

template <class Self>
float Controls<Self>::Elapsed(bool includeLoops) const {
    Live l = Find(ref_);
    return l ? l.store->Elapsed(*l.rec, includeLoops) : 0.f;
}

template <class Self>
float Controls<Self>::Duration(bool includeLoops) const {
    Live l = Find(ref_);
    if (!l) return 0.f;
    return includeLoops ? l.store->FullDuration(*l.rec) : l.rec->duration;
}

template <class Self>
int Controls<Self>::CompletedLoops() const {
    Live l = Find(ref_);
    return l ? l.rec->loopsDone : 0;
}

template <class Self>
void Controls<Self>::Goto(float seconds, bool andPlay) {
    if (Live l = Find(ref_)) l.store->Goto(ref_.slot, seconds, andPlay);
}

// The template bodies are in this source file, so other files can link only against the two handle
// types instantiated here. A new handle type needs its own line.
template class Controls<TweenHandle>;
template class Controls<SequenceHandle>;

// ---------------------------------------------------------------- TweenHandle

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (Live l = Find(ref_)) {
        if (l.rec->started) log::Warning("Tween: SetRelative comes too late once the start value is read.");
        else l.rec->relative = relative;
    }
    return *this;
}

TweenHandle& TweenHandle::From() {
    // Plays from the given value back to the current one: with the target at 2 and an end of 10 it
    // jumps to 10 and runs to 2. With SetRelative and an end of 3 it starts at 5. The jump happens
    // at once, even if a delay is still to come.
    Live l = Find(ref_);
    if (!l || l.rec->started) return *this;
    // These have no two ends that could be swapped.
    if (l.rec->hot.op == Op::PunchScale || l.rec->hot.op == Op::ShakeScale || l.rec->hot.op == Op::Sequence) return *this;
    if (!l.store->StartNow(ref_.slot)) return *this;
    // The order is fixed: StartNow reads the current value, Reverse swaps the ends, and only then
    // may ApplyStart overwrite the target.
    l.store->Reverse(*l.rec, l.store->HotOf(*l.rec));
    l.store->ApplyStart(*l.rec);
    return *this;
}

namespace {
// Shared by the SetFrom overloads. It stores the start value, starts the tween so that the delta
// is known, and writes the value to the target straight away.
void SetFromValue(TweenRef ref, const Value& v, bool scalar) {
    Live l = Find(ref);
    if (!l) return;
    Record& r = *l.rec;
    if (r.started) {
        log::Warning("Tween: SetFrom comes too late once the start value is read.");
        return;
    }
    const Op op = r.hot.op;
    if (op == Op::Sequence || op == Op::None || op == Op::LookAt || op == Op::PunchScale || op == Op::ShakeScale) return;
    r.from = v;
    // A single number fills all three axes, so 2 becomes (2, 2, 2). For integers it is rounded to
    // the nearest.
    if (scalar && r.valueType == ValueType::Vec3) r.from.v = Vec4(Vec3(v.v.x), 0.f);
    if (scalar && r.valueType == ValueType::Int) r.from.i = static_cast<std::int64_t>(std::llround(v.v.x));
    // Rotation ops interpolate quaternions and take their start from qFrom, so the Euler angles
    // are converted here.
    if (op == Op::Rotation || op == Op::LocalRotation) r.qFrom = QuatFromEuler(Vec3(r.from.v));
    if (op == Op::Euler || op == Op::LocalEuler) r.rotateMode = RotateMode::FastBeyond360;
    // Must be set before StartNow, which would otherwise replace the given value with the target's
    // current one.
    r.explicitFrom = true;
    if (!l.store->StartNow(ref.slot)) return;
    l.store->ApplyStart(r);
}
}  // namespace

TweenHandle& TweenHandle::SetFrom(float v) {
    SetFromValue(ref_, detail::ValueTraits<float>::Pack(v), true);
    return *this;
}
TweenHandle& TweenHandle::SetFrom(int v) {
    Value x = detail::ValueTraits<int>::Pack(v);
    // The float part is filled as well, so a whole number also works on float and axis tweens,
    // which read from.v.x.
    x.v.x = static_cast<float>(v);
    SetFromValue(ref_, x, false);
    return *this;
}
TweenHandle& TweenHandle::SetFrom(const Vec2& v) {
    SetFromValue(ref_, detail::ValueTraits<Vec2>::Pack(v), false);
    return *this;
}
TweenHandle& TweenHandle::SetFrom(const Vec3& v) {
    SetFromValue(ref_, detail::ValueTraits<Vec3>::Pack(v), false);
    return *this;
}
TweenHandle& TweenHandle::SetFrom(const Color& v) {
    SetFromValue(ref_, detail::ValueTraits<Color>::Pack(v), false);
    return *this;
}

TweenHandle& TweenHandle::SetSpeedBased(bool speedBased) {
    // Makes the seconds given at creation count as units per second. From 0 to 10 with 5 the tween
    // takes 2 s. If the start value isn't known yet, only the flag is kept and Startup does the
    // sum.
    if (Live l = Find(ref_)) {
        if (l.rec->state == detail::State::Child) {
            log::Warning("Tween: a speed-based tween can't go into a sequence.");
        } else if (l.rec->started) {
            // The start value is already known (SetFrom): turn the speed into seconds now.
            l.rec->speedBased = speedBased;
            l.store->ComputeDuration(*l.rec, l.store->HotOf(*l.rec));
        } else {
            l.rec->speedBased = speedBased;
        }
    }
    return *this;
}

// ---------------------------------------------------------------- SequenceHandle

SequenceHandle& SequenceHandle::Append(TweenHandle t) {
    // The sequence's present length is the start time of the new child. If either handle is dead,
    // the sequence stays as it was.
    if (Live l = Find(ref_); l && Find(t.Ref())) l.store->AddChild(ref_.slot, t.Ref().slot, l.rec->duration, false);
    return *this;
}
SequenceHandle& SequenceHandle::Join(TweenHandle t) {
    if (Live l = Find(ref_); l && Find(t.Ref())) l.store->AddChild(ref_.slot, t.Ref().slot, 0.f, true);
    return *this;
}
SequenceHandle& SequenceHandle::Insert(float seconds, TweenHandle t) {
    // Negative times are moved to the start of the sequence.
    if (Live l = Find(ref_); l && Find(t.Ref()))
        l.store->AddChild(ref_.slot, t.Ref().slot, std::max(0.f, seconds), false);
    return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (Live l = Find(ref_)) l.store->AddInterval(ref_.slot, seconds, false);
    return *this;
}
SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    if (Live l = Find(ref_)) l.store->AddInterval(ref_.slot, seconds, true);
    return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> f) {
    if (Live l = Find(ref_)) InsertCallback(l.rec->duration, std::move(f));
    return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float seconds, std::function<void()> f) {
    Live l = Find(ref_);
    if (!l) return *this;
    // A callback is a child of zero length that does nothing but finish, so the sequence calls
    // onComplete when that time is reached. It is called again on each forward loop, but not on a
    // backward one, where DriveSequence only places its children.
    TweenHandle cb = NewTween(Op::None, 0.f);
    if (Live c = Find(cb.Ref())) {
        c.rec->onComplete = std::move(f);
        c.rec->hot.ease = Ease::Linear;
        l.store->AddChild(ref_.slot, cb.Ref().slot, std::max(0.f, seconds), false);
    }
    return *this;
}

// ---------------------------------------------------------------- Tween

TweenHandle Tween::To(float& value, float end, float seconds) {
    TweenHandle h = NewTween(Op::FloatRef, seconds);
    if (Live l = Find(h.Ref())) {
        Hot& hot = l.store->HotOf(*l.rec);
        hot.p.f.dst = &value;
        // No owner means no check that the float still exists. The tween writes through this
        // address until it ends, so it has to be killed before the variable goes away.
        hot.p.f.owner = {0, 0};
        l.rec->to.v.x = end;
    }
    return h;
}

// The getter is called once, when the tween starts, and not at all if SetFrom has given the start.
// The setter is called with every new value.
TweenHandle Tween::To(std::function<float()> get, std::function<void(float)> set, float end, float seconds) {
    return FunctionTween<float>(std::move(get), std::move(set), end, seconds);
}
// The setter gets rounded numbers and may see the same one several times in a row.
TweenHandle Tween::To(std::function<int()> get, std::function<void(int)> set, int end, float seconds) {
    return FunctionTween<int>(std::move(get), std::move(set), end, seconds);
}
TweenHandle Tween::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float seconds) {
    return FunctionTween<Vec2>(std::move(get), std::move(set), end, seconds);
}
TweenHandle Tween::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float seconds) {
    return FunctionTween<Vec3>(std::move(get), std::move(set), end, seconds);
}
TweenHandle Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float seconds) {
    return FunctionTween<Color>(std::move(get), std::move(set), end, seconds);
}

TweenHandle Tween::To(ObjectId owner, ValueType type, GetFn get, SetFn set, void* context, const Value& end,
                      float seconds) {
    TweenHandle h = ValueTween(type, end, seconds);
    if (Live l = Find(h.Ref())) {
        l.rec->getFn = get;
        l.rec->setFn = set;
        // The context is handed to both functions as it is, so it must stay valid while the tween
        // runs. Setting the owner as target ends the tween quietly once that object is gone.
        l.rec->context = context;
        l.store->SetTarget(h.Ref().slot, owner);
    }
    return h;
}

TweenHandle Tween::Counter(int from, int to, float seconds, std::function<void(int)> onValue) {
    TweenHandle h = ValueTween(ValueType::Int, detail::ValueTraits<int>::Pack(to), seconds);
    if (Live l = Find(h.Ref())) {
        l.rec->from.i = from;
        // The start is fixed, so no getter is needed. Unlike SetFrom this doesn't start the tween,
        // so onValue is first called during an update.
        l.rec->explicitFrom = true;
        if (onValue) l.rec->set = [f = std::move(onValue)](const Value& v) { f(static_cast<int>(v.i)); };
    }
    return h;
}

TweenHandle Tween::Move(Transform& t, const Vec3& to, float seconds) {
    return TransformTween(Op::Position, t, to, seconds);
}
TweenHandle Tween::LocalMove(Transform& t, const Vec3& to, float seconds) {
    return TransformTween(Op::LocalPosition, t, to, seconds);
}

static TweenHandle AxisTween(Op op, Transform& t, int axis, float to, float seconds) {
    // The axis is used as an index into the position on every step, so a bad one has to be
    // replaced before it is stored.
    if (axis < 0 || axis > 2) {
        log::Warning("Tween: axis {} is not 0, 1 or 2; using y.", axis);
        axis = 1;
    }
    // Axis tweens read only the x part of the end value, whichever axis they move.
    TweenHandle h = TransformTween(op, t, Vec3(to), seconds);
    if (Live l = Find(h.Ref())) {
        l.store->HotOf(*l.rec).p.a.axis = axis;
        l.rec->valueType = ValueType::Float;
    }
    return h;
}
TweenHandle Tween::MoveAxis(Transform& t, int axis, float to, float seconds) {
    return AxisTween(Op::PositionAxis, t, axis, to, seconds);
}
TweenHandle Tween::LocalMoveAxis(Transform& t, int axis, float to, float seconds) {
    return AxisTween(Op::LocalPositionAxis, t, axis, to, seconds);
}

static TweenHandle EulerTween(bool local, Transform& t, const Vec3& euler, float seconds, RotateMode mode) {
    // This mode interpolates the angles themselves, so 0 to 360 is a full turn. The other path
    // interpolates quaternions and goes the short way: from 0 to 270 it turns back by 90.
    if (mode == RotateMode::FastBeyond360) {
        TweenHandle h = TransformTween(local ? Op::LocalEuler : Op::Euler, t, euler, seconds);
        if (Live l = Find(h.Ref())) l.rec->rotateMode = mode;
        return h;
    }
    TweenHandle h = TransformTween(local ? Op::LocalRotation : Op::Rotation, t, euler, seconds);
    if (Live l = Find(h.Ref())) l.rec->qTo = QuatFromEuler(euler);
    return h;
}
TweenHandle Tween::Rotate(Transform& t, const Vec3& euler, float seconds, RotateMode mode) {
    return EulerTween(false, t, euler, seconds, mode);
}
TweenHandle Tween::LocalRotate(Transform& t, const Vec3& euler, float seconds, RotateMode mode) {
    return EulerTween(true, t, euler, seconds, mode);
}
TweenHandle Tween::Rotate(Transform& t, const Quat& to, float seconds) {
    // The end rotation goes into qTo; the vector passed here is not read for this op.
    TweenHandle h = TransformTween(Op::Rotation, t, Vec3(0.f), seconds);
    if (Live l = Find(h.Ref())) l.rec->qTo = to;
    return h;
}
TweenHandle Tween::LocalRotate(Transform& t, const Quat& to, float seconds) {
    TweenHandle h = TransformTween(Op::LocalRotation, t, Vec3(0.f), seconds);
    if (Live l = Find(h.Ref())) l.rec->qTo = to;
    return h;
}
TweenHandle Tween::LookAt(Transform& t, const Vec3& point, float seconds, bool yOnly) {
    // Only the point is stored. The direction to it is worked out when the tween starts.
    TweenHandle h = TransformTween(Op::LookAt, t, point, seconds);
    if (Live l = Find(h.Ref())) l.rec->yOnly = yOnly;
    return h;
}
TweenHandle Tween::Scale(Transform& t, const Vec3& to, float seconds) {
    return TransformTween(Op::LocalScale, t, to, seconds);
}
TweenHandle Tween::Scale(Transform& t, float to, float seconds) {
    return TransformTween(Op::LocalScale, t, Vec3(to), seconds);
}

static TweenHandle JumpTween(Op op, Transform& t, const Vec3& end, float power, int jumps, float seconds) {
    TweenHandle h = TransformTween(op, t, end, seconds);
    if (Live l = Find(h.Ref())) {
        // power is the height of each hop above the straight line to the end, and at least one hop
        // is made.
        l.rec->p0 = power;
        l.rec->p1 = static_cast<float>(std::max(1, jumps));
    }
    return h;
}
TweenHandle Tween::Jump(Transform& t, const Vec3& end, float power, int jumps, float seconds) {
    return JumpTween(Op::Jump, t, end, power, jumps, seconds);
}
TweenHandle Tween::LocalJump(Transform& t, const Vec3& end, float power, int jumps, float seconds) {
    return JumpTween(Op::LocalJump, t, end, power, jumps, seconds);
}

TweenHandle Tween::PunchScale(Transform& t, const Vec3& punch, float seconds, int vibrato, float elasticity) {
    TweenHandle h = TransformTween(Op::PunchScale, t, punch, seconds);
    if (Live l = Find(h.Ref())) {
        // Vibrato counts half swings per second: 10 over 0.3 s gives 3.
        l.rec->p0 = static_cast<float>(std::max(1, vibrato));
        // Limited to 1, so the backswing is never stretched beyond the sine itself.
        l.rec->p1 = std::clamp(elasticity, 0.f, 1.f);
        l.rec->hot.ease = Ease::Linear;
    }
    return h;
}

TweenHandle Tween::ShakeScale(Transform& t, float seconds, const Vec3& strength, int vibrato, float randomness) {
    TweenHandle h = TransformTween(Op::ShakeScale, t, strength, seconds);
    if (Live l = Find(h.Ref())) {
        l.rec->p0 = static_cast<float>(std::max(1, vibrato));
        // Kept as given; ShakeOffset limits it to 0 to 180 when it is used.
        l.rec->p1 = randomness;
        l.rec->hot.ease = Ease::Linear;
    }
    return h;
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> f, bool ignoreTimeScale) {
    // The wait is the tween's length and not its delay, so Elapsed shows its progress and
    // completing the handle early makes the call at once.
    TweenHandle h = NewTween(Op::None, seconds);
    if (Live l = Find(h.Ref())) {
        l.rec->hot.ease = Ease::Linear;
        l.rec->onComplete = std::move(f);
        l.store->SetKind(h.Ref().slot, UpdateKind::Normal, ignoreTimeScale);
    }
    return h;
}

SequenceHandle Tween::Sequence() {
    Store* s = S();
    if (!s) return {};
    const std::uint32_t slot = s->Create(Op::Sequence);
    // The ease of a sequence bends its whole timeline. Linear keeps children at the times they
    // were given; another ease makes them start earlier or later.
    s->R(slot).hot.ease = Ease::Linear;
    return SequenceHandle(s->RefOf(slot));
}

int Tween::Kill(const TweenId& id, bool complete) {
    Store* s = S();
    if (!s) return 0;
    return s->ForId(id, [&](std::uint32_t slot) {
        if (complete) s->Complete(slot);
        else s->Kill(slot, KillMode::Normal);
        // Returning true counts this slot in the result.
        return true;
    });
}

int Tween::KillTarget(ObjectId target, bool complete) {
    Store* s = S();
    // An empty target is refused, so it can't match tweens that have no target at all.
    if (!s || !target) return 0;
    return s->ForTarget(target, [&](std::uint32_t slot) {
        if (complete) s->Complete(slot);
        else s->Kill(slot, KillMode::Normal);
        return true;
    });
}

int Tween::KillAll(bool complete) {
    Store* s = S();
    return s ? s->KillAll(complete) : 0;
}

int Tween::Complete(const TweenId& id) { return Kill(id, true); }

int Tween::Pause(const TweenId& id) {
    Store* s = S();
    if (!s) return 0;
    return s->ForId(id, [&](std::uint32_t slot) {
        // The flag must go through HotOf to reach the copy that the passes read.
        s->HotOf(s->R(slot)).flags |= detail::kPaused;
        return true;
    });
}

int Tween::Play(const TweenId& id) {
    Store* s = S();
    if (!s) return 0;
    return s->ForId(id, [&](std::uint32_t slot) {
        s->HotOf(s->R(slot)).flags &= static_cast<std::uint16_t>(~detail::kPaused);
        return true;
    });
}

bool Tween::IsTweening(const TweenId& id) {
    Store* s = S();
    // Nothing is changed; the walk only counts matches, and paused tweens are among them.
    return s && s->ForId(id, [](std::uint32_t) { return true; }) > 0;
}

int Tween::ActiveCount() {
    Store* s = S();
    return s ? s->ActiveCount() : 0;
}

}  // namespace gulch::tween
