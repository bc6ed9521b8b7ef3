/*
 * Steps an animation graph through time. Update cuts dt into segments that end at an exit-time
 * point or at the end of a cross-fade, moves the playing clips with Advance, and lets
 * TryTransitions react at each cut. A transition goes through Fire, which follows selectors with
 * Resolve and builds the new playback with Enter. Clip events reach the sink from FireEvents, and
 * the sink may call back in, so epoch_ tells the running update that its state was replaced.
 * values_ and dampVelocity_ share the index order of the controller's parameters, which conditions
 * and speeds rely on.
 */
#include "platform/anim/state_machine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace gulch::anim {

namespace {
constexpr int kMaxTransitionsPerUpdate = 8;
// Selectors may point at each other in a circle; after this many hops Resolve stops at the state
// it has reached, which may itself be a selector.
constexpr int kMaxSelectorDepth = 8;
constexpr int kMaxSegmentsPerUpdate = 1 << 16;
// Beyond this many loops in one advance the rest are skipped without events:
// only a broken dt or a clip of near-zero length gets there.
constexpr int kMaxLoopsPerAdvance = 1 << 16;
constexpr double kExitTolerance = 1e-6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

// Counts clip lengths: 2 loops plus 0.45 s of a 0.9 s clip give 2.5. A non-looping clip keeps
// adding to time, so its total passes 1. A selector has length 0 and must not reach the division.
double StateMachine::Playback::Total(const State& s) const {
    if (s.IsSelector()) return 0;
    return loops + time / s.length;
}

StateMachine::StateMachine(ControllerHandle controller) { SetController(std::move(controller)); }

void StateMachine::SetController(ControllerHandle controller) {
    controller_ = std::move(controller);
    Rebind();
}

void StateMachine::Rebind() {
    ++epoch_;
    fading_ = false;
    fadeElapsed_ = fadeDuration_ = 0;
    values_.clear();
    dampVelocity_.clear();
    if (!controller_) {
        current_ = next_ = Playback{};
        return;
    }
    for (const auto& p : controller_->Parameters()) values_.push_back(p.defaultValue);
    dampVelocity_.assign(values_.size(), 0.f);
    // values_ must be filled by now, because Resolve tests conditions against it when the default
    // state is a selector.
    current_ = Enter(Resolve(controller_->DefaultState(), true));
    next_ = Playback{};
}

// --- parameters --------------------------------------------------------------

int StateMachine::Slot(std::int32_t id, ParamKind kind) const {
    // Turns an id into an index into values_, or -1 for an unknown id or a kind mismatch. warned_
    // is mutable, so the const getters can record their warning too.
    if (!controller_) return -1;
    const int i = controller_->FindParameter(id);
    if (i >= 0 && controller_->Parameters()[i].kind == kind) return i;
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return -1;
    warned_.push_back(id);
    if (i < 0) {
        log::Warning("Animator '{}': no parameter with id {}; ignored", controller_->Name(), id);
    } else {
        const auto& p = controller_->Parameters()[i];
        log::Warning("Animator '{}': parameter '{}' is a {}, not a {}; ignored", controller_->Name(),
                     p.name, ToString(p.kind), ToString(kind));
    }
    return -1;
}

float StateMachine::GetFloat(std::int32_t id) const {
    int i = Slot(id, ParamKind::Float);
    return i < 0 ? 0.f : values_[i].f;
}

void StateMachine::SetFloat(std::int32_t id, float value) {
    int i = Slot(id, ParamKind::Float);
    if (i < 0) return;
    values_[i].f = value;
    dampVelocity_[i] = 0.f;
}

void StateMachine::SetFloat(std::int32_t id, float value, float dampTime, float dt) {
    int i = Slot(id, ParamKind::Float);
    if (i < 0) return;
    if (dampTime <= 0.f) {
        values_[i].f = value;
        dampVelocity_[i] = 0.f;
        return;
    }
    if (!(dt > 0.f)) return;
    values_[i].f = SmoothDamp(values_[i].f, value, dampVelocity_[i], dampTime, dt);
}

bool StateMachine::GetBool(std::int32_t id) const {
    int i = Slot(id, ParamKind::Bool);
    return i >= 0 && values_[i].b;
}

void StateMachine::SetBool(std::int32_t id, bool value) {
    if (int i = Slot(id, ParamKind::Bool); i >= 0) values_[i].b = value;
}

int StateMachine::GetInteger(std::int32_t id) const {
    int i = Slot(id, ParamKind::Int);
    return i < 0 ? 0 : values_[i].i;
}

void StateMachine::SetInteger(std::int32_t id, int value) {
    if (int i = Slot(id, ParamKind::Int); i >= 0) values_[i].i = value;
}

void StateMachine::SetTrigger(std::int32_t id) {
    if (int i = Slot(id, ParamKind::Trigger); i >= 0) values_[i].b = true;
}

void StateMachine::ResetTrigger(std::int32_t id) {
    if (int i = Slot(id, ParamKind::Trigger); i >= 0) values_[i].b = false;
}

bool StateMachine::GetTrigger(std::int32_t id) const {
    int i = Slot(id, ParamKind::Trigger);
    return i >= 0 && values_[i].b;
}

// --- states ------------------------------------------------------------------

StateMachine::Playback StateMachine::Enter(int state, double normalized) const {
    Playback p;
    p.state = state;
    const State& s = controller_->States()[state];
    if (!s.IsSelector()) {
        normalized = std::clamp(normalized, 0.0, 1.0);
        // The end of a looping clip is the start of its next pass, so 1 becomes 0; a non-looping
        // clip may be entered at its end.
        if (s.loop && normalized >= 1.0) normalized = 0.0;
        p.time = normalized * s.length;
    }
    p.atStart = true;
    // Entry is itself an exit-time point, so exit time 0 (or the entry point
    // given to Play) can fire at once.
    p.exitPoint = true;
    p.exitTotal = p.Total(s);
    return p;
}

// Takes the first transition that holds at each selector; if none holds, playback rests in the
// selector. With consumeTriggers false it is a trial run that leaves the values alone, so
// TryTransitions can compare targets before it commits.
int StateMachine::Resolve(int state, bool consumeTriggers) {
    const auto states = controller_->States();
    for (int depth = 0; depth < kMaxSelectorDepth && states[state].IsSelector(); ++depth) {
        const Transition* taken = nullptr;
        for (const auto& t : states[state].transitions) {
            if (ConditionsHold(t)) {
                taken = &t;
                break;
            }
        }
        if (!taken) break;
        if (consumeTriggers) ConsumeTriggers(*taken);
        state = taken->to;
    }
    return state;
}

bool StateMachine::Play(std::int32_t stateId, std::optional<float> normalizedTime) {
    if (!controller_) return false;
    const int index = controller_->FindState(stateId);
    if (index < 0) {
        if (std::find(warned_.begin(), warned_.end(), stateId) == warned_.end()) {
            warned_.push_back(stateId);
            log::Warning("Animator '{}': no state with id {}; Play ignored", controller_->Name(), stateId);
        }
        return false;
    }
    const int target = Resolve(index, true);
    // Triggers spent on the way through selectors stay spent even on this early return. epoch_ is
    // unchanged here, so such a call from the sink does not end the running update.
    if (!normalizedTime && target == (fading_ ? next_.state : current_.state)) return true;
    current_ = Enter(target, normalizedTime.value_or(0.f));
    fading_ = false;
    ++epoch_;
    return true;
}

bool StateMachine::Play(std::string_view stateName, std::optional<float> normalizedTime) {
    if (!controller_) return false;
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        log::Warning("Animator '{}': no state named '{}'; Play ignored", controller_->Name(), stateName);
        return false;
    }
    return Play(controller_->States()[index].id, normalizedTime);
}

std::int32_t StateMachine::CurrentStateId() const {
    return (controller_ && current_.state >= 0) ? controller_->States()[current_.state].id : 0;
}

// --- transitions -------------------------------------------------------------

bool StateMachine::ConditionsHold(const Transition& t) const {
    const auto params = controller_->Parameters();
    // c.parameter is already an index, not an id. An empty condition list holds, which lets a
    // transition depend on its exit time alone.
    for (const auto& c : t.conditions) {
        const ParamValue& v = values_[c.parameter];
        const bool isInt = params[c.parameter].kind == ParamKind::Int;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::IsTrue: ok = v.b; break;
            case ConditionMode::IsFalse: ok = !v.b; break;
            case ConditionMode::Greater: ok = isInt ? v.i > c.intThreshold : v.f > c.threshold; break;
            case ConditionMode::Less: ok = isInt ? v.i < c.intThreshold : v.f < c.threshold; break;
            case ConditionMode::Equals: ok = v.i == c.intThreshold; break;
            case ConditionMode::NotEquals: ok = v.i != c.intThreshold; break;
            case ConditionMode::Trigger: ok = v.b; break;
        }
        if (!ok) return false;
    }
    return true;
}

void StateMachine::ConsumeTriggers(const Transition& t) {
    for (const auto& c : t.conditions)
        if (c.mode == ConditionMode::Trigger) values_[c.parameter].b = false;
}

// For a looping clip the gate opens only while playback stands on an exit point, and exitTotal
// must lie a whole number of loops past exitTime. An exitTime of 0.75 at total 2.75 gives d = 2
// and passes; an exitTime of 1 on entry at 0 gives d = -1, whole but negative, and fails.
bool StateMachine::ExitReady(const Transition& t, const Playback& p) const {
    if (!t.hasExitTime) return true;
    const State& s = controller_->States()[p.state];
    if (s.IsSelector()) return true;
    if (!s.loop) return p.Total(s) >= t.exitTime - kExitTolerance;
    if (!p.exitPoint) return false;
    const double d = p.exitTotal - t.exitTime;
    return d > -kExitTolerance && std::abs(d - std::round(d)) < kExitTolerance;
}

bool StateMachine::TryTransitions() {
    const auto states = controller_->States();
    const int shown = fading_ ? next_.state : current_.state;
    const Playback& gatePlayback = fading_ ? next_ : current_;
    for (const auto& t : controller_->AnyStateTransitions()) {
        if (!ConditionsHold(t) || !ExitReady(t, gatePlayback)) continue;
        if (!t.canTransitionToSelf) {
            const int target = Resolve(t.to, false);
            // During a fade, shown is the incoming state and current_ the outgoing one; both are
            // ruled out, so a condition that stays true cannot restart the fade each frame.
            if (target == shown || target == current_.state) continue;
        }
        Fire(t);
        return true;
    }
    if (fading_) return false;
    for (const auto& t : states[current_.state].transitions) {
        if (ConditionsHold(t) && ExitReady(t, current_)) {
            Fire(t);
            return true;
        }
    }
    return false;
}

// Leaves epoch_ alone: a transition fired by Update itself must not end that update.
void StateMachine::Fire(const Transition& t) {
    ConsumeTriggers(t);
    const int target = Resolve(t.to, true);
    if (t.duration <= 0.f) {
        current_ = Enter(target);
        fading_ = false;
        return;
    }
    if (fading_) current_ = next_;
    next_ = Enter(target);
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = t.duration;
}

// --- time ----------------------------------------------------------------------

double StateMachine::EffectiveSpeed(const State& s) const {
    double speed = s.speed;
    if (s.speedParameter >= 0) speed *= values_[s.speedParameter].f;
    return speed > 0 ? speed : 0;
}

// At total 1.2, an exitTime of 0.75 on a looping clip gives floor(0.45) + 1 = 1, so the target is
// 1.75, 0.55 lengths ahead. The 1e-7 margin treats a point just reached as passed; without it,
// rounding could make Update cut tiny steps at the same point.
StateMachine::ExitPoint StateMachine::NextExitPoint(const Playback& p) const {
    ExitPoint best{kInfinity, 0};
    const State& s = controller_->States()[p.state];
    if (s.IsSelector()) return best;
    const double total = p.Total(s);
    for (const auto& t : s.transitions) {
        if (!t.hasExitTime) continue;
        double target;
        if (s.loop) {
            // The next of e, e+1, e+2, ... strictly ahead of now.
            const double k = std::max(0.0, std::floor(total - t.exitTime + 1e-7) + 1);
            target = t.exitTime + k;
            if (target <= total + 1e-7) target += 1;
        } else {
            if (total >= t.exitTime) continue;  // the gate is already open
            target = t.exitTime;
        }
        const double seconds = (target - total) * s.length;
        if (seconds < best.clipSeconds) best = {seconds, target};
    }
    return best;
}

// The window is open at lo and closed at hi, so an event on the border of two segments fires once,
// in the earlier one. inclusiveLo admits an event at the entry point or loop start. The early
// break relies on events being sorted by time.
bool StateMachine::FireEvents(const State& s, double lo, double hi, bool inclusiveLo) {
    if (s.events.empty() || !sink_) return true;
    const std::uint32_t epoch = epoch_;
    for (const auto& e : s.events) {
        const double t = e.time;
        if (t > hi) break;
        if (t > lo || (inclusiveLo && t >= lo)) {
            sink_(e);
            if (epoch_ != epoch) return false;
        }
    }
    return true;
}

bool StateMachine::Advance(Playback& p, double clipSeconds) {
    const State& s = controller_->States()[p.state];
    if (s.IsSelector()) {
        p.atStart = false;
        return true;
    }
    // Moving off an exit point closes its gate; a zero step leaves it open.
    if (clipSeconds > 0) p.exitPoint = false;
    const double length = s.length;
    double left = clipSeconds;
    for (int loops = 0;; ++loops) {
        if (loops >= kMaxLoopsPerAdvance) {
            const double skipped = std::floor(left / length);
            p.loops += static_cast<int>(std::min(skipped, 1e9));
            p.time = std::fmod(left, length);
            p.atStart = false;
            break;
        }
        const double lo = p.time;
        const double hi = lo + left;
        const bool wrap = s.loop && hi >= length;
        const bool inclusive = p.atStart;
        p.atStart = false;
        if (!wrap) {
            // The playback is updated before the sink runs, because the sink may replace it
            // through Play; after a false return nothing more is written to p.
            p.time = hi;
            if (!FireEvents(s, lo, hi, inclusive)) return false;
            break;
        }
        left -= length - lo;
        p.time = 0;
        ++p.loops;
        // Events at time 0 of the new pass are now due. When left ends at exactly 0, they wait for
        // the next advance.
        p.atStart = true;
        if (!FireEvents(s, lo, length, inclusive)) return false;
        if (left <= 0) break;
    }
    return true;
}

void StateMachine::Update(float dtIn) {
    if (!enabled_ || !controller_ || current_.state < 0) return;
    const ControllerHandle keep = controller_;  // the sink may rebind us to another controller
    const std::uint32_t epoch = epoch_;
    const auto states = keep->States();
    // A negative or NaN dt counts as 0, yet transitions are still tried and due entry events still
    // fire.
    double remaining = dtIn > 0.f ? dtIn : 0.0;
    int fired = 0;
    auto tryFire = [&] {
        while (fired < kMaxTransitionsPerUpdate && TryTransitions()) ++fired;
    };

    tryFire();
    for (int segment = 0;; ++segment) {
        double step = remaining;
        bool atExit = false, atFadeEnd = false;
        double exitTotal = 0;
        if (segment >= kMaxSegmentsPerUpdate) {
            // Finish the time without further transitions.
        } else if (fading_) {
            // With dt 0.1 and 0.04 s of fade left, this segment takes 0.04 and the next one starts
            // with 0.06 remaining.
            const double left = std::max(0.0, fadeDuration_ - fadeElapsed_);
            if (left <= step) {
                step = left;
                atFadeEnd = true;
            }
        } else {
            const double speed = EffectiveSpeed(states[current_.state]);
            const ExitPoint exit = NextExitPoint(current_);
            // Clip time becomes real time on division by speed: 0.5 clip seconds at speed 2 are
            // reached after 0.25 s. The speed test comes first to keep a still clip out of the
            // division.
            if (speed > 0 && exit.clipSeconds / speed <= step) {
                step = exit.clipSeconds / speed;
                atExit = true;
                exitTotal = exit.total;
            }
        }

        if (!Advance(current_, step * EffectiveSpeed(states[current_.state])) || epoch_ != epoch) return;
        if (fading_) {
            if (!Advance(next_, step * EffectiveSpeed(states[next_.state])) || epoch_ != epoch) return;
            // Fades run on real seconds, unscaled by the speed of either state.
            fadeElapsed_ += step;
        }
        remaining -= step;
        if (atExit) {
            // Must follow Advance, which clears the flag. The computed target is stored rather
            // than the clock's own total, so ExitReady does not depend on rounding in the clock.
            current_.exitPoint = true;
            current_.exitTotal = exitTotal;
        }
        if (atFadeEnd) {
            current_ = next_;
            fading_ = false;
        }
        if (atExit || atFadeEnd) tryFire();
        if (remaining <= 0 || segment >= kMaxSegmentsPerUpdate) break;
    }
}

// --- pose ----------------------------------------------------------------------

AnimatorPose StateMachine::Pose() const {
    AnimatorPose pose;
    if (!controller_ || current_.state < 0) return pose;
    auto info = [this](const Playback& p) {
        const State& s = controller_->States()[p.state];
        StateInfo i;
        i.name = s.name;
        i.id = s.id;
        if (!s.IsSelector()) {
            const double n = p.time / s.length;
            // A non-looping clip's time runs on past its end: 1.35 s in a 0.9 s clip gives 1.5,
            // reported as 1.
            i.normalizedTime = static_cast<float>(std::min(n, 1.0));
            i.loops = s.loop ? p.loops : 0;
        }
        return i;
    };
    pose.current = info(current_);
    if (fading_) {
        pose.next = info(next_);
        pose.inTransition = true;
        pose.blendWeight =
            fadeDuration_ > 0 ? static_cast<float>(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0)) : 1.f;
    }
    return pose;
}

}  // namespace gulch::anim
