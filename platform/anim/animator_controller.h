#pragma once
// Animator controller: the shared, read-only description of a character's
// animation graph — parameters, states (clips with events), transitions and the
// default state. Built in code with AnimatorControllerBuilder or from JSON
// (controller_json.h); StateMachine (state_machine.h) plays one per character.
//
// Parameter and state ids are gulch::NameHash(name).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::anim {

enum class ParamKind : std::uint8_t { Float, Bool, Int, Trigger };
// "float", "bool", "int" or "trigger".
std::string_view ToString(ParamKind kind);

// Value slot of one parameter; only the member matching the parameter's kind is
// meaningful (a trigger uses `b`: set or not).
struct ParamValue {
    float f = 0.f;
    int i = 0;
    bool b = false;
};

struct Parameter {
    std::string name;
    std::int32_t id = 0;
    ParamKind kind = ParamKind::Float;
    ParamValue defaultValue;
};

enum class EventArgKind : std::uint8_t { None, Int, Float, String };

// An event placed on a state's clip. The animator hands it to its owner each
// time playback passes `time`; `operation` names the public operation to call.
struct AnimationEvent {
    float time = 0.f;  // seconds from the clip's start, in [0, length]
    std::string operation;
    EventArgKind argKind = EventArgKind::None;
    int intArg = 0;
    float floatArg = 0.f;
    std::string stringArg;
    std::int32_t stateId = 0;  // set by Build(): the state that holds the event

    static AnimationEvent Call(float time, std::string operation);
    static AnimationEvent Call(float time, std::string operation, int arg);
    static AnimationEvent Call(float time, std::string operation, float arg);
    static AnimationEvent Call(float time, std::string operation, std::string arg);
};

// How a condition tests its parameter: IsTrue/IsFalse for bools, Greater/Less
// for floats and ints, Equals/NotEquals for ints, Trigger for triggers.
enum class ConditionMode : std::uint8_t { IsTrue, IsFalse, Greater, Less, Equals, NotEquals, Trigger };
std::string_view ToString(ConditionMode mode);

// --- specifications (by name), as written by code or JSON -------------------

struct ConditionSpec {
    std::string parameter;
    ConditionMode mode = ConditionMode::IsTrue;
    double threshold = 0;  // Greater/Less/Equals/NotEquals; whole numbers for int parameters
};

struct StateSpec {
    std::string name;
    // Clip length in seconds. 0 makes a selector state: it shows nothing and
    // leaves at once through its first transition whose conditions hold.
    float length = 1.f;
    bool loop = true;
    float speed = 1.f;
    std::string speedParameter;  // optional float parameter multiplying `speed`
    std::vector<AnimationEvent> events;
};

struct TransitionSpec {
    std::string from;  // a state name, or "*" for any state
    std::string to;
    std::vector<ConditionSpec> conditions;  // all must hold; none = always
    bool hasExitTime = false;
    float exitTime = 1.f;  // normalised clip time, see Animator::Update
    float duration = 0.f;  // cross-fade seconds; 0 switches at once
    bool canTransitionToSelf = false;  // any-state transitions only
};

// --- the built controller --------------------------------------------------

struct Condition {
    int parameter = -1;  // index into Parameters()
    ConditionMode mode = ConditionMode::IsTrue;
    float threshold = 0.f;
    int intThreshold = 0;
};

struct Transition {
    int to = -1;  // index into States()
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;
    bool canTransitionToSelf = false;
};

struct State {
    std::string name;
    std::int32_t id = 0;
    float length = 1.f;
    bool loop = true;
    float speed = 1.f;
    int speedParameter = -1;  // index into Parameters(), or -1
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<Transition> transitions;  // in declared order
    bool IsSelector() const { return length <= 0.f; }
};

class AnimatorController {
public:
    const std::string& Name() const { return name_; }
    std::span<const Parameter> Parameters() const { return parameters_; }
    std::span<const State> States() const { return states_; }
    // Transitions from any state, in declared order; they are tried before the
    // current state's own.
    std::span<const Transition> AnyStateTransitions() const { return anyState_; }
    int DefaultState() const { return defaultState_; }

    // Index of the parameter or state with this id, or -1.
    int FindParameter(std::int32_t id) const;
    int FindState(std::int32_t id) const;
    int FindState(std::string_view name) const;

private:
    friend class AnimatorControllerBuilder;
    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> anyState_;
    int defaultState_ = 0;
    std::vector<std::pair<std::int32_t, int>> paramIndex_;  // sorted by id
    std::vector<std::pair<std::int32_t, int>> stateIndex_;
};

using ControllerHandle = std::shared_ptr<const AnimatorController>;

// Outcome of building or loading: a controller, or an error text naming what is wrong.
struct ControllerResult {
    ControllerHandle controller;
    std::string error;
    explicit operator bool() const { return controller != nullptr; }
};

// Collects a controller's parts by name; Build() checks them and resolves names.
class AnimatorControllerBuilder {
public:
    explicit AnimatorControllerBuilder(std::string name);

    AnimatorControllerBuilder& AddFloat(std::string name, float defaultValue = 0.f);
    AnimatorControllerBuilder& AddBool(std::string name, bool defaultValue = false);
    AnimatorControllerBuilder& AddInt(std::string name, int defaultValue = 0);
    AnimatorControllerBuilder& AddTrigger(std::string name);
    AnimatorControllerBuilder& AddState(StateSpec state);
    AnimatorControllerBuilder& AddTransition(TransitionSpec transition);
    // The state entered at start and by Rebind(); the first state when not set.
    AnimatorControllerBuilder& SetDefaultState(std::string name);

    // Fails on: no states; duplicate or colliding names; bad lengths, speeds or
    // event times; transitions naming unknown states or parameters; conditions
    // whose mode does not fit the parameter's kind.
    ControllerResult Build() const;

private:
    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<StateSpec> states_;
    std::vector<TransitionSpec> transitions_;
    std::string defaultState_;
};

}  // namespace gulch::anim
