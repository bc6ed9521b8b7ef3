/*
 * Checks an animator description and turns it into a controller that is searched by hashed id. The
 * Add methods collect parameters, states and transitions unchecked; Build does the checking and
 * resolves names to positions. It goes through parameters, states, transitions and default state
 * in that order, since later stages look up names indexed by earlier ones. The first problem ends
 * Build with a null controller and a message, while the Find methods answer -1 for an unknown id
 * or name.
 */
#include "platform/anim/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/hash.h"

namespace gulch::anim {

// Used in Build's messages, for example "parameter 'Speed' is a float; condition '==' does not
// apply".
std::string_view ToString(ParamKind kind) {
    switch (kind) {
        case ParamKind::Float: return "float";
        case ParamKind::Bool: return "bool";
        case ParamKind::Int: return "int";
        case ParamKind::Trigger: return "trigger";
    }
    return "?";
}

std::string_view ToString(ConditionMode mode) {
    switch (mode) {
        case ConditionMode::IsTrue: return "true";
        case ConditionMode::IsFalse: return "false";
        case ConditionMode::Greater: return ">";
        case ConditionMode::Less: return "<";
        case ConditionMode::Equals: return "==";
        case ConditionMode::NotEquals: return "!=";
        case ConditionMode::Trigger: return "trigger";
    }
    return "?";
}

// The overloads with an argument build on this one and add argKind and the matching field. stateId
// is left for Build to set.
AnimationEvent AnimationEvent::Call(float time, std::string operation) {
    AnimationEvent e;
    e.time = time;
    e.operation = std::move(operation);
    return e;
}
AnimationEvent AnimationEvent::Call(float time, std::string operation, int arg) {
    AnimationEvent e = Call(time, std::move(operation));
    e.argKind = EventArgKind::Int;
    e.intArg = arg;
    return e;
}
AnimationEvent AnimationEvent::Call(float time, std::string operation, float arg) {
    AnimationEvent e = Call(time, std::move(operation));
    e.argKind = EventArgKind::Float;
    e.floatArg = arg;
    return e;
}
AnimationEvent AnimationEvent::Call(float time, std::string operation, std::string arg) {
    AnimationEvent e = Call(time, std::move(operation));
    e.argKind = EventArgKind::String;
    e.stringArg = std::move(arg);
    return e;
}

namespace {

// Binary search over pairs sorted by id, so the index must come from IndexNames. The result is a
// position in parameters_ or states_, not an id. lower_bound yields the first entry not below id,
// which may be a larger one or the end, hence both tests.
int Lookup(const std::vector<std::pair<std::int32_t, int>>& index, std::int32_t id) {
    auto it = std::lower_bound(index.begin(), index.end(), id,
                               [](const auto& p, std::int32_t v) { return p.first < v; });
    return (it != index.end() && it->first == id) ? it->second : -1;
}

// Decides which comparisons a parameter kind allows. Equality is for ints; a float takes > and <
// and nothing else.
bool ModeFits(ConditionMode mode, ParamKind kind) {
    switch (mode) {
        case ConditionMode::IsTrue:
        case ConditionMode::IsFalse: return kind == ParamKind::Bool;
        case ConditionMode::Greater:
        case ConditionMode::Less: return kind == ParamKind::Float || kind == ParamKind::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEquals: return kind == ParamKind::Int;
        case ConditionMode::Trigger: return kind == ParamKind::Trigger;
    }
    return false;
}

// Builds the sorted id index and reports the first duplicate or hash collision.
std::string IndexNames(std::vector<std::pair<std::int32_t, int>>& index,
                       const std::vector<std::string_view>& names, std::string_view what) {
    index.clear();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (names[i].empty()) return fmt::format("{} {} has no name", what, i);
        index.emplace_back(NameHash(names[i]), i);
    }
    std::sort(index.begin(), index.end());
    // Sorting brought equal ids side by side, so comparing neighbours finds a clash. For "Run",
    // "Idle", "Run" the entries of positions 0 and 2 end up adjacent and give the duplicate
    // message; two different names with one hash are refused too, as an id could not tell them
    // apart.
    for (size_t i = 1; i < index.size(); ++i) {
        if (index[i].first != index[i - 1].first) continue;
        auto a = names[index[i - 1].second], b = names[index[i].second];
        if (a == b) return fmt::format("duplicate {} name '{}'", what, a);
        return fmt::format("{} names '{}' and '{}' hash to the same id", what, a, b);
    }
    return {};
}

}  // namespace

int AnimatorController::FindParameter(std::int32_t id) const { return Lookup(paramIndex_, id); }
int AnimatorController::FindState(std::int32_t id) const { return Lookup(stateIndex_, id); }
// A matching hash is not enough: the name is compared too, so an unknown name that hashes like a
// known state gives -1.
int AnimatorController::FindState(std::string_view name) const {
    int i = Lookup(stateIndex_, NameHash(name));
    return (i >= 0 && states_[i].name == name) ? i : -1;
}

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : name_(std::move(name)) {}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddFloat(std::string name, float defaultValue) {
    Parameter p{std::move(name), 0, ParamKind::Float, {}};
    p.defaultValue.f = defaultValue;
    parameters_.push_back(std::move(p));
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddBool(std::string name, bool defaultValue) {
    Parameter p{std::move(name), 0, ParamKind::Bool, {}};
    p.defaultValue.b = defaultValue;
    parameters_.push_back(std::move(p));
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddInt(std::string name, int defaultValue) {
    Parameter p{std::move(name), 0, ParamKind::Int, {}};
    p.defaultValue.i = defaultValue;
    parameters_.push_back(std::move(p));
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddTrigger(std::string name) {
    parameters_.push_back(Parameter{std::move(name), 0, ParamKind::Trigger, {}});
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddState(StateSpec state) {
    states_.push_back(std::move(state));
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddTransition(TransitionSpec transition) {
    transitions_.push_back(std::move(transition));
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::SetDefaultState(std::string name) {
    defaultState_ = std::move(name);
    return *this;
}

// Works on copies of the builder's lists, so the builder is unchanged and can build again. The
// controller is handed out once all checks have passed; on failure the half-filled one is dropped
// with c.
ControllerResult AnimatorControllerBuilder::Build() const {
    auto fail = [this](std::string message) {
        return ControllerResult{nullptr, fmt::format("animator controller '{}': {}", name_, message)};
    };
    if (states_.empty()) return fail("has no states");

    auto c = std::make_shared<AnimatorController>();
    c->name_ = name_;
    c->parameters_ = parameters_;
    // The views point into c->parameters_ and later states_, neither of which is resized while
    // names is in use.
    std::vector<std::string_view> names;
    for (auto& p : c->parameters_) {
        p.id = NameHash(p.name);
        names.push_back(p.name);
    }
    if (auto e = IndexNames(c->paramIndex_, names, "parameter"); !e.empty()) return fail(e);

    names.clear();
    for (const auto& s : states_) names.push_back(s.name);
    if (auto e = IndexNames(c->stateIndex_, names, "state"); !e.empty()) return fail(e);

    for (const auto& spec : states_) {
        State s;
        s.name = spec.name;
        s.id = NameHash(spec.name);
        s.length = spec.length;
        s.loop = spec.loop;
        s.speed = spec.speed;
        // Written as !(x >= 0) so that NaN, for which >= is false, is refused; isfinite rules out
        // infinity. Zero is accepted.
        if (!(spec.length >= 0.f) || !std::isfinite(spec.length))
            return fail(fmt::format("state '{}': length must be 0 or more seconds", spec.name));
        if (!(spec.speed >= 0.f) || !std::isfinite(spec.speed))
            return fail(fmt::format("state '{}': speed must be 0 or more", spec.name));
        if (!spec.speedParameter.empty()) {
            s.speedParameter = c->FindParameter(NameHash(spec.speedParameter));
            if (s.speedParameter < 0)
                return fail(fmt::format("state '{}': unknown speed parameter '{}'", spec.name,
                                        spec.speedParameter));
            const auto& p = c->parameters_[s.speedParameter];
            if (p.kind != ParamKind::Float)
                return fail(fmt::format("state '{}': speed parameter '{}' is a {}, not a float",
                                        spec.name, p.name, ToString(p.kind)));
        }
        s.events = spec.events;
        for (auto& e : s.events) {
            // Checked first, because an event at 0 s would pass the range test of a state of
            // length 0.
            if (s.IsSelector())
                return fail(fmt::format("state '{}': a state of length 0 cannot hold events", spec.name));
            // Both ends count as inside: in a 1.2 s state an event at 1.2 is kept and one at 1.3
            // refused. NaN fails the test as well.
            if (!(e.time >= 0.f && e.time <= s.length))
                return fail(fmt::format("state '{}': event '{}' at {} s lies outside the clip (0..{} s)",
                                        spec.name, e.operation, e.time, s.length));
            if (e.operation.empty())
                return fail(fmt::format("state '{}': event at {} s names no operation", spec.name, e.time));
            e.stateId = s.id;
        }
        // Stable, so events with the same time keep their declared order: times 0.5, 0.2, 0.5
        // become 0.2 and then the two 0.5 events as given.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        c->states_.push_back(std::move(s));
    }

    for (size_t n = 0; n < transitions_.size(); ++n) {
        const auto& spec = transitions_[n];
        const std::string where = fmt::format("transition {} ({} -> {})", n, spec.from, spec.to);
        Transition t;
        // "*" as source means any state and skips the lookup, so a state with that name could be a
        // target but not a source.
        const bool any = spec.from == "*";
        int from = any ? -1 : c->FindState(spec.from);
        if (!any && from < 0) return fail(fmt::format("{}: unknown state '{}'", where, spec.from));
        t.to = c->FindState(spec.to);
        if (t.to < 0) return fail(fmt::format("{}: unknown state '{}'", where, spec.to));
        if (!(spec.duration >= 0.f) || !std::isfinite(spec.duration))
            return fail(fmt::format("{}: duration must be 0 or more seconds", where));
        // exitTime is copied below even when hasExitTime is false, and is then unchecked; readers
        // must look at the flag first. There is no upper limit, so 2.5 is accepted.
        if (spec.hasExitTime && !(spec.exitTime >= 0.f && std::isfinite(spec.exitTime)))
            return fail(fmt::format("{}: exit time must be 0 or more", where));
        t.hasExitTime = spec.hasExitTime;
        t.exitTime = spec.exitTime;
        t.duration = spec.duration;
        t.canTransitionToSelf = spec.canTransitionToSelf;
        for (const auto& cs : spec.conditions) {
            Condition cond;
            cond.parameter = c->FindParameter(NameHash(cs.parameter));
            // The id lookup alone would accept a different name with the same hash, so the
            // spelling is compared as well.
            if (cond.parameter < 0 || c->parameters_[cond.parameter].name != cs.parameter)
                return fail(fmt::format("{}: unknown parameter '{}'", where, cs.parameter));
            const auto& p = c->parameters_[cond.parameter];
            if (!ModeFits(cs.mode, p.kind))
                return fail(fmt::format("{}: parameter '{}' is a {}; condition '{}' does not apply",
                                        where, p.name, ToString(p.kind), ToString(cs.mode)));
            // Applies to all int conditions, > and < included: 2 equals its floor and passes, 2.5
            // does not, so the cast to intThreshold drops no fraction.
            if (p.kind == ParamKind::Int && cs.threshold != std::floor(cs.threshold))
                return fail(fmt::format("{}: int parameter '{}' needs a whole-number value, not {}",
                                        where, p.name, cs.threshold));
            cond.mode = cs.mode;
            cond.threshold = static_cast<float>(cs.threshold);
            cond.intThreshold = static_cast<int>(cs.threshold);
            t.conditions.push_back(cond);
        }
        // Any-state transitions go to their own list, the rest to their source state. Both keep
        // the order in which they were added.
        if (any) {
            c->anyState_.push_back(std::move(t));
        } else {
            auto& fromState = c->states_[from];
            if (fromState.IsSelector() && t.hasExitTime)
                return fail(fmt::format("{}: a state of length 0 has no exit time", where));
            fromState.transitions.push_back(std::move(t));
        }
    }

    // Without a name, defaultState_ keeps the value the controller was constructed with.
    if (!defaultState_.empty()) {
        c->defaultState_ = c->FindState(defaultState_);
        if (c->defaultState_ < 0) return fail(fmt::format("unknown default state '{}'", defaultState_));
    }
    return ControllerResult{std::move(c), {}};
}

}  // namespace gulch::anim
