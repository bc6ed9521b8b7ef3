#pragma once
// StateMachine: one character's playback of a shared AnimatorController — its own
// parameter values, current state, cross-fade and event delivery. Parameter
// and state ids are gulch::NameHash(name).
//
// Update(dt) in brief:
//  * Time runs in segments; transitions are tried at the start of the update,
//    at each exit-time point the clip reaches, and when a cross-fade ends.
//    Any-state transitions come first, then the current state's, each list in
//    declared order; the first whose conditions all hold fires and consumes the
//    triggers it tested. An any-state transition is skipped when it would lead
//    to the state already showing, unless it allows transitions to itself. At
//    most a few transitions fire per update, so a graph that ping-pongs cannot
//    hang a frame.
//  * Exit time e (normalised): on a looping clip the transition may fire only
//    at the moments the clip passes e, e+1, e+2, ... (e = 1 means "at the end of
//    the current loop"); on a non-looping clip it may fire any time from e on.
//  * A cross-fade runs both states: the source keeps advancing and still fires
//    its events for the passes it makes during the fade. During a fade only
//    any-state transitions are tried; one that fires cuts the fade short, and
//    the state that was fading in becomes the source of the new fade.
//  * Events fire once per pass of playback through their time, in time order:
//    a large dt on a looping clip fires an event once per loop it spans. An
//    event at time 0 fires on entering the state (at the next advance) and at
//    every loop start; an event at the clip's length fires at every loop end.
//  * Effective speed is the state's speed times its speed parameter; a negative
//    product counts as 0 (the clip holds still).
//  * A state of length 0 is a selector: entering it (by transition or Play)
//    goes straight on through its first transition whose conditions hold.
//
// The event sink may call any setter, Play or Rebind; after Play or Rebind
// inside the sink the rest of that update is dropped. It must not destroy the
// animator.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"

namespace gulch::anim {

// One playing state as the renderer sees it.
struct StateInfo {
    std::string_view name;  // empty when there is none
    std::int32_t id = 0;
    // Position in the clip, 0..1: within the current loop for a looping clip,
    // clamped at 1 for a non-looping one.
    float normalizedTime = 0.f;
    int loops = 0;  // completed loops of a looping clip
    bool valid() const { return !name.empty(); }
};

struct AnimatorPose {
    StateInfo current;
    StateInfo next;           // the state fading in, during a cross-fade
    float blendWeight = 0.f;  // weight of `next`, 0..1 (0 when not fading)
    bool inTransition = false;
};

class StateMachine {
public:
    using EventSink = std::function<void(const AnimationEvent&)>;

    // An unbound animator: setters are ignored, getters return defaults.
    StateMachine() = default;
    // Binds to `controller` and enters its default state.
    explicit StateMachine(ControllerHandle controller);

    // Binds to another controller (or none) and Rebind()s.
    void SetController(ControllerHandle controller);
    const AnimatorController* Controller() const { return controller_.get(); }

    // Where events go; an empty sink drops them.
    void SetEventSink(EventSink sink) { sink_ = std::move(sink); }

    // A disabled animator keeps its values but Update() does nothing.
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // The skeleton binding flag (cleared at a character's death); no effect on playback.
    void ClearSkeletonBinding() { skeletonBound_ = false; }
    bool HasSkeletonBinding() const { return skeletonBound_; }

    // Parameter access. An unknown id, or one of another kind, is ignored with
    // one warning per id for the animator's life; getters then return 0/false.
    float GetFloat(std::int32_t id) const;
    void SetFloat(std::int32_t id, float value);  // also stops any damping in progress
    // Moves the float towards `value` by critically damped smoothing
    // (gulch::SmoothDamp) with smoothing time dampTime over dt, keeping a
    // velocity per parameter, so repeated calls ease in and never overshoot.
    // dampTime <= 0 sets the value at once.
    void SetFloat(std::int32_t id, float value, float dampTime, float dt);
    bool GetBool(std::int32_t id) const;
    void SetBool(std::int32_t id, bool value);
    int GetInteger(std::int32_t id) const;
    void SetInteger(std::int32_t id, int value);
    // A trigger stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::int32_t id);
    void ResetTrigger(std::int32_t id);
    bool GetTrigger(std::int32_t id) const;

    // Switches to the state at once, cancelling any cross-fade. Without a
    // normalised time, playing the state already shown (or fading in) does
    // nothing, so it can be called every frame; with one, the state restarts
    // there (0..1). Returns false, with a warning, for an unknown state.
    bool Play(std::int32_t stateId, std::optional<float> normalizedTime = std::nullopt);
    bool Play(std::string_view stateName, std::optional<float> normalizedTime = std::nullopt);

    // Back to the default state with every parameter at its default, triggers
    // cleared, damping velocities zeroed and no cross-fade.
    void Rebind();

    // Advances playback by dt seconds (see the header's opening notes).
    void Update(float dt);

    AnimatorPose Pose() const;
    // Id of the current state (the source during a cross-fade), 0 when unbound.
    std::int32_t CurrentStateId() const;

private:
    struct Playback {
        int state = -1;
        double time = 0;  // seconds into the current loop (non-looping: since entry)
        int loops = 0;
        bool atStart = true;  // events at `time` itself are still due
        bool exitPoint = false;  // just reached an exit-time point
        double exitTotal = 0;  // normalised total time at that point
        double Total(const State& s) const;
    };

    struct ExitPoint {
        double clipSeconds;  // clip time until the point (infinity: none ahead)
        double total;        // normalised total time at the point
    };

    int Slot(std::int32_t id, ParamKind kind) const;
    Playback Enter(int state, double normalized = 0) const;
    // Follows selector states to the state they lead to under the current values.
    int Resolve(int state, bool consumeTriggers);
    bool ConditionsHold(const Transition& t) const;
    void ConsumeTriggers(const Transition& t);
    bool ExitReady(const Transition& t, const Playback& p) const;
    bool TryTransitions();
    void Fire(const Transition& t);
    double EffectiveSpeed(const State& s) const;
    ExitPoint NextExitPoint(const Playback& p) const;
    // Both return false when the sink called Play/Rebind, ending the update.
    bool FireEvents(const State& s, double lo, double hi, bool inclusiveLo);
    bool Advance(Playback& p, double clipSeconds);

    ControllerHandle controller_;
    std::vector<ParamValue> values_;
    std::vector<float> dampVelocity_;
    Playback current_;
    Playback next_;
    bool fading_ = false;
    double fadeElapsed_ = 0;
    double fadeDuration_ = 0;
    bool enabled_ = true;
    bool skeletonBound_ = true;
    std::uint32_t epoch_ = 0;  // bumped by Play/Rebind so Update notices re-entry
    EventSink sink_;
    mutable std::vector<std::int32_t> warned_;
};

}  // namespace gulch::anim
