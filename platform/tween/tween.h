#pragma once
// The tween engine's game-facing calls. Tweens animate a value over time:
//
//   Tween::Move(transform, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack).SetId(cachedId);
//   Tween::To(enumeratorTime, 0.001f, 2.f).SetId(cachedId).SetTarget(this);
//   Tween::DelayedCall(0.5f, [this] { StartIntake(); }).SetId("PlayerTrigger");
//   Tween::Kill("PlayerTrigger");
//
// Records are pooled in the engine's tween system (tween::Install); handles
// are ids, so a handle to a finished tween is harmless: every call checks.
// A tween's target is the object whose death kills it; transform tweens target
// their transform. Killing never runs completion unless asked to.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_id.h"

#include <cstdint>
#include <functional>

namespace gulch {
class Transform;
}

namespace gulch::tween {

// Which clock drives a tween: each frame after the behaviours' updates, after
// the after-update calls, or in each physics step.
enum class UpdateKind : std::uint8_t { Normal, Late, Fixed };
// Restart: each loop starts over; Yoyo: every other loop runs backwards;
// Incremental: each loop continues from where the previous one ended.
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };
// Fast: the shortest way to the rotation; FastBeyond360: through the Euler
// angles as given, so (0, 0, -720) is two full turns.
enum class RotateMode : std::uint8_t { Fast, FastBeyond360 };

// A value of any tweenable kind; ints keep their own field so large counters stay exact.
enum class ValueType : std::uint8_t { Float, Int, Vec2, Vec3, Color };
struct Value {
    Vec4 v{0.f};
    std::int64_t i = 0;
};
using GetFn = Value (*)(void* context);
using SetFn = void (*)(void* context, const Value& value);

// Names one pooled record; generation guards reuse.
struct TweenRef {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    friend bool operator==(TweenRef, TweenRef) = default;
};

// Settings and control shared by tweens and sequences. Setters return the
// handle so calls chain; all of them do nothing on a dead handle.
template <class Self>
class Controls {
public:
    Controls() = default;
    explicit Controls(TweenRef r) : ref_(r) {}
    TweenRef Ref() const { return ref_; }

    Self& SetId(TweenId id);
    // The object whose destruction kills this tween quietly (no callbacks).
    Self& SetTarget(ObjectId target);
    Self& SetTarget(const Object* target) { return SetTarget(target ? target->Id() : ObjectId{}); }
    // Seconds to wait before starting (the start value is read after the wait).
    Self& SetDelay(float seconds);
    Self& SetEase(Ease ease);
    // count -1 loops for ever.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    Self& SetUpdate(UpdateKind kind, bool ignoreTimeScale = false);
    // Normal updates in unscaled time when true.
    Self& SetUpdate(bool ignoreTimeScale) { return SetUpdate(UpdateKind::Normal, ignoreTimeScale); }
    Self& OnStart(std::function<void()> f);
    Self& OnUpdate(std::function<void()> f);
    // At the end of each loop but the last.
    Self& OnStepComplete(std::function<void()> f);
    Self& OnComplete(std::function<void()> f);
    // Whenever the record dies: after completion or on a kill (not on a target's death).
    Self& OnKill(std::function<void()> f);

    // Ends the tween; with complete, it first jumps to its end and runs completion.
    void Kill(bool complete = false);
    // Jumps to the end value and runs completion (then the tween dies).
    void Complete();
    void Pause();
    void Play();
    // Alive (not finished, not killed), playing or paused.
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds played after the delay, over all loops or within the current one.
    float Elapsed(bool includeLoops = true) const;
    // Length of one loop, or of all loops (-1 when they are infinite).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    // Puts the tween at `seconds` into its run (after the delay); pauses unless andPlay.
    void Goto(float seconds, bool andPlay = false);
    explicit operator bool() const { return IsActive(); }

protected:
    Self& self() { return static_cast<Self&>(*this); }
    TweenRef ref_;
};

class TweenHandle : public Controls<TweenHandle> {
public:
    using Controls::Controls;
    // The end value is an offset from the start value (set it before From / SetFrom).
    TweenHandle& SetRelative(bool relative = true);
    // The given end becomes the start and the tween runs to the current value;
    // the start is applied at once.
    TweenHandle& From();
    // An explicit start value, applied at once. A float fills every axis of a vector tween.
    TweenHandle& SetFrom(float v);
    TweenHandle& SetFrom(int v);
    TweenHandle& SetFrom(const Vec2& v);
    TweenHandle& SetFrom(const Vec3& v);
    TweenHandle& SetFrom(const Color& v);
    // The duration argument was a speed in units per second: the duration
    // becomes distance / speed when the tween starts.
    TweenHandle& SetSpeedBased(bool speedBased = true);
};

class SequenceHandle : public Controls<SequenceHandle> {
public:
    using Controls::Controls;
    // Adds a tween after everything already in the sequence.
    SequenceHandle& Append(TweenHandle t);
    // Adds a tween that starts with the one appended or inserted last.
    SequenceHandle& Join(TweenHandle t);
    // Adds a tween at `seconds` from the sequence's start.
    SequenceHandle& Insert(float seconds, TweenHandle t);
    SequenceHandle& AppendInterval(float seconds);
    // Shifts everything already in the sequence later by `seconds`.
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> f);
    SequenceHandle& InsertCallback(float seconds, std::function<void()> f);
};

// The static entry points. Without an installed tween system every call logs
// one error and returns a dead handle.
class Tween {
public:
    // ---- values ----
    // Writes into a float the caller keeps alive (give a target to guard it).
    static TweenHandle To(float& value, float end, float seconds);
    // Through a getter (read when the tween starts) and a setter.
    static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float seconds);
    static TweenHandle To(std::function<int()> get, std::function<void(int)> set, int end, float seconds);
    static TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float seconds);
    static TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float seconds);
    static TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float seconds);
    // Through plain function pointers and a context (no std::function); `owner`
    // is the target, so the context is never used after the owner dies.
    static TweenHandle To(ObjectId owner, ValueType type, GetFn get, SetFn set, void* context, const Value& end,
                          float seconds);
    // A member value of an engine object through its getter and setter, e.g. a
    // UI fill amount: Tween::Member<&Image::FillAmount, &Image::SetFillAmount>(image, 1.f, 0.2f).
    template <auto Getter, auto Setter, class C, class T>
    static TweenHandle Member(C& owner, T end, float seconds);
    // Whole numbers from `from` to `to`, handed to onValue at each update (text counters).
    static TweenHandle Counter(int from, int to, float seconds, std::function<void(int)> onValue);

    // ---- transforms (target: the transform) ----
    static TweenHandle Move(Transform& t, const Vec3& to, float seconds);
    static TweenHandle LocalMove(Transform& t, const Vec3& to, float seconds);
    // One axis (0 = x, 1 = y, 2 = z) of the world or local position.
    static TweenHandle MoveAxis(Transform& t, int axis, float to, float seconds);
    static TweenHandle LocalMoveAxis(Transform& t, int axis, float to, float seconds);
    // To Euler angles in degrees.
    static TweenHandle Rotate(Transform& t, const Vec3& euler, float seconds, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& t, const Vec3& euler, float seconds,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle Rotate(Transform& t, const Quat& to, float seconds);
    static TweenHandle LocalRotate(Transform& t, const Quat& to, float seconds);
    // Turns to face a world point (read at the start); yOnly turns about the vertical axis only.
    static TweenHandle LookAt(Transform& t, const Vec3& point, float seconds, bool yOnly = false);
    static TweenHandle Scale(Transform& t, const Vec3& to, float seconds);
    static TweenHandle Scale(Transform& t, float to, float seconds);
    // Parabolic hops to `end`: each rises `power` above the straight path.
    static TweenHandle Jump(Transform& t, const Vec3& end, float power, int jumps, float seconds);
    static TweenHandle LocalJump(Transform& t, const Vec3& end, float power, int jumps, float seconds);
    // Swings the scale by `punch` and back, `vibrato` swings per second, back
    // swings scaled by elasticity (0..1); ends at the starting scale.
    static TweenHandle PunchScale(Transform& t, const Vec3& punch, float seconds, int vibrato = 10,
                                  float elasticity = 1.f);
    // Random scale offsets within `strength`, fading out; randomness (0..180)
    // is how far each new direction may turn from the last. Ends at the starting scale.
    static TweenHandle ShakeScale(Transform& t, float seconds, const Vec3& strength, int vibrato = 10,
                                  float randomness = 90.f);

    // ---- time ----
    // Waits, then calls. Game delayed calls ignore the time scale by default.
    static TweenHandle DelayedCall(float seconds, std::function<void()> f, bool ignoreTimeScale = true);
    static SequenceHandle Sequence();

    // ---- many at once (return how many died) ----
    static int Kill(const TweenId& id, bool complete = false);
    static int KillTarget(ObjectId target, bool complete = false);
    static int KillTarget(const Object& target, bool complete = false) { return KillTarget(target.Id(), complete); }
    static int KillAll(bool complete = false);
    static int Complete(const TweenId& id);
    static int Pause(const TweenId& id);
    static int Play(const TweenId& id);
    static bool IsTweening(const TweenId& id);
    // Live top-level tweens and sequences.
    static int ActiveCount();
};

// ---- template plumbing ----
namespace detail {
template <class T> struct ValueTraits;
template <> struct ValueTraits<float> {
    static constexpr ValueType kType = ValueType::Float;
    static Value Pack(float x) { Value v; v.v.x = x; return v; }
    static float Unpack(const Value& v) { return v.v.x; }
};
template <> struct ValueTraits<int> {
    static constexpr ValueType kType = ValueType::Int;
    static Value Pack(int x) { Value v; v.i = x; return v; }
    static int Unpack(const Value& v) { return static_cast<int>(v.i); }
};
template <> struct ValueTraits<Vec2> {
    static constexpr ValueType kType = ValueType::Vec2;
    static Value Pack(const Vec2& x) { Value v; v.v = Vec4(x, 0, 0); return v; }
    static Vec2 Unpack(const Value& v) { return Vec2(v.v); }
};
template <> struct ValueTraits<Vec3> {
    static constexpr ValueType kType = ValueType::Vec3;
    static Value Pack(const Vec3& x) { Value v; v.v = Vec4(x, 0); return v; }
    static Vec3 Unpack(const Value& v) { return Vec3(v.v); }
};
template <> struct ValueTraits<Color> {
    static constexpr ValueType kType = ValueType::Color;
    static Value Pack(const Color& c) { Value v; v.v = Vec4(c.r, c.g, c.b, c.a); return v; }
    static Color Unpack(const Value& v) { return Color(v.v.x, v.v.y, v.v.z, v.v.w); }
};
}  // namespace detail

template <auto Getter, auto Setter, class C, class T>
TweenHandle Tween::Member(C& owner, T end, float seconds) {
    using Traits = detail::ValueTraits<T>;
    GetFn get = [](void* c) { return Traits::Pack((static_cast<C*>(c)->*Getter)()); };
    SetFn set = [](void* c, const Value& v) { (static_cast<C*>(c)->*Setter)(Traits::Unpack(v)); };
    return To(static_cast<const Object&>(owner).Id(), Traits::kType, get, set, &owner, Traits::Pack(end), seconds);
}

}  // namespace gulch::tween

namespace gulch {
using tween::Ease;
using tween::Tween;
using tween::TweenId;
}  // namespace gulch
