/*
 * Checks how JSON text becomes an animation controller and how faulty text is refused. The first
 * test parses one sample with parameters, states, events and transitions and reads it back,
 * following the indices that link the parts. A table of error cases then feeds the parser bad
 * texts and looks for a telling part of each message. The last test goes through the file loader,
 * where a missing file must also reach the log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "anim_fixture.h"
#include "platform/core/log.h"

namespace gulch::anim {
namespace {

using namespace fixture;

TEST(ControllerJson, ReadsEveryPartOfTheFormat) {
    ControllerHandle c = MustParse(R"({
      // comments are allowed
      "name": "sample",
      "parameters": [{"name": "Speed", "kind": "float", "default": 1.5},
                     {"name": "On", "kind": "bool", "default": true},
                     {"name": "N", "kind": "int", "default": -2},
                     {"name": "Fire", "kind": "trigger"}],
      "defaultState": "Run",
      "states": [
        {"name": "Idle", "length": 2},
        {"name": "Run", "length": 0.8, "loop": false, "speed": 1.25, "speedParameter": "Speed",
         "events": [{"time": 0.6, "call": "Late", "arg": 2.5}, {"time": 0.2, "call": "Early", "arg": 3},
                    {"time": 0.4, "call": "Bare"}]}
      ],
      "transitions": [
        {"from": "Run", "to": "Idle", "when": [{"parameter": "N", "op": "!=", "value": 4}], "exitTime": 0.5, "duration": 0.2},
        {"from": "*", "to": "Run", "when": [{"parameter": "Fire", "op": "trigger"}], "canTransitionToSelf": true}
      ]})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Name(), "sample");
    ASSERT_EQ(c->Parameters().size(), 4u);
    // The default sits in the member that matches the parameter's kind: f for float, b for bool, i
    // for int.
    EXPECT_FLOAT_EQ(c->Parameters()[0].defaultValue.f, 1.5f);
    EXPECT_TRUE(c->Parameters()[1].defaultValue.b);
    EXPECT_EQ(c->Parameters()[2].defaultValue.i, -2);
    EXPECT_EQ(c->Parameters()[3].kind, ParamKind::Trigger);

    // DefaultState is an index into States. Run is the second state in the text, so simply taking
    // the first one would fail here.
    const State& run = c->States()[c->DefaultState()];
    EXPECT_EQ(run.name, "Run");
    EXPECT_FALSE(run.loop);
    EXPECT_FLOAT_EQ(run.speed, 1.25f);
    // An index into the parameters: Speed is the first, hence 0.
    EXPECT_EQ(run.speedParameter, 0);
    // The text lists 0.6, 0.2 and 0.4 s, so sorting gives Early, Bare, Late.
    ASSERT_EQ(run.events.size(), 3u);  // sorted by time
    EXPECT_EQ(run.events[0].operation, "Early");
    // The way the number is written decides the kind: 3 is an Int, 2.5 a Float, and an event
    // without arg gets None.
    EXPECT_EQ(run.events[0].argKind, EventArgKind::Int);
    EXPECT_EQ(run.events[0].intArg, 3);
    EXPECT_EQ(run.events[1].argKind, EventArgKind::None);
    EXPECT_EQ(run.events[2].argKind, EventArgKind::Float);
    EXPECT_FLOAT_EQ(run.events[2].floatArg, 2.5f);

    // A transition is kept with the state it leaves, so the one from * is not counted here
    // although it leads to Run.
    ASSERT_EQ(run.transitions.size(), 1u);
    const Transition& t = run.transitions[0];
    EXPECT_EQ(c->States()[t.to].name, "Idle");
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.exitTime, 0.5f);
    EXPECT_FLOAT_EQ(t.duration, 0.2f);
    ASSERT_EQ(t.conditions.size(), 1u);
    EXPECT_EQ(t.conditions[0].mode, ConditionMode::NotEquals);
    EXPECT_EQ(t.conditions[0].intThreshold, 4);
    // The * stands for any state, so this transition is held by the controller and not by a single
    // state.
    ASSERT_EQ(c->AnyStateTransitions().size(), 1u);
    EXPECT_TRUE(c->AnyStateTransitions()[0].canTransitionToSelf);
    EXPECT_FALSE(c->States()[0].transitions.size());
}

// One row of the table. The name becomes part of a test name, so it must be unique and made of
// letters, digits or underscores.
struct ErrorCase {
    const char* name;
    const char* json;
    const char* fragment;  // expected in the error text
};

class ControllerJsonErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ControllerJsonErrors, RefusedWithAClearMessage) {
    const ErrorCase& c = GetParam();
    // bad.json is only a label for the messages; the text comes from the table and no file is
    // read.
    ControllerResult r = ParseAnimatorController(c.json, "bad.json");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    // rfind with position 0 can match only at the start, so the message has to begin with the
    // source's name.
    EXPECT_EQ(r.error.rfind("bad.json", 0), 0u) << r.error;
}

// The compiler joins adjacent string literals, so a case builds its text from these pieces.
// STATES_AB has no outer braces, which the case adds, and PARAMS ends in a comma, so another
// member must follow it.
#define STATES_AB R"("states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}])"
#define PARAMS R"("parameters": [{"name": "F", "kind": "float"}, {"name": "I", "kind": "int"}],)"

// The cases range from broken syntax and wrong types to names and values that do not fit together.
// The >= case has no value either and still expects the op to be named. 9223372036854775807 is the
// largest signed 64-bit number; cut down to 32 bits it would become -1, so it has to be refused
// instead. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerJsonErrors,
    ::testing::Values(
        ErrorCase{"NotJson", R"({"states": [)", "not valid JSON"},
        ErrorCase{"NoStates", R"({"name": "x"})", "missing 'states'"},
        ErrorCase{"UnknownKey", R"({"states": [{"name": "A", "length": 1, "lenght": 2}]})",
                  "$.states[0]: unknown key 'lenght'"},
        ErrorCase{"WrongType", R"({"states": [{"name": "A", "length": "long"}]})",
                  "$.states[0].length: expected a number"},
        ErrorCase{"UnknownKind", R"({"parameters": [{"name": "P", "kind": "double"}], )" STATES_AB "}",
                  "unknown kind 'double'"},
        ErrorCase{"UnknownStateInTransition",
                  "{" STATES_AB R"(, "transitions": [{"from": "A", "to": "C"}]})",
                  "transition 0 (A -> C): unknown state 'C'"},
        ErrorCase{"UnknownFromState", "{" STATES_AB R"(, "transitions": [{"from": "Z", "to": "A"}]})",
                  "unknown state 'Z'"},
        ErrorCase{"UnknownParameter",
                  "{" PARAMS STATES_AB R"(, "transitions": [{"from": "A", "to": "B",
                   "when": [{"parameter": "G", "op": ">", "value": 1}]}]})",
                  "unknown parameter 'G'"},
        ErrorCase{"BoolTestOnFloat",
                  "{" PARAMS STATES_AB R"(, "transitions": [{"from": "A", "to": "B",
                   "when": [{"parameter": "F", "op": "true"}]}]})",
                  "parameter 'F' is a float; condition 'true' does not apply"},
        ErrorCase{"EqualsOnFloat",
                  "{" PARAMS STATES_AB R"(, "transitions": [{"from": "A", "to": "B",
                   "when": [{"parameter": "F", "op": "==", "value": 1}]}]})",
                  "is a float; condition '=='"},
        ErrorCase{"FractionForInt",
                  "{" PARAMS STATES_AB R"(, "transitions": [{"from": "A", "to": "B",
                   "when": [{"parameter": "I", "op": ">", "value": 1.5}]}]})",
                  "needs a whole-number value"},
        ErrorCase{"MissingValue",
                  "{" PARAMS STATES_AB R"(, "transitions": [{"from": "A", "to": "B",
                   "when": [{"parameter": "F", "op": "<"}]}]})",
                  "$.transitions[0].when[0]: missing 'value'"},
        ErrorCase{"UnknownOp",
                  "{" PARAMS STATES_AB R"(, "transitions": [{"from": "A", "to": "B",
                   "when": [{"parameter": "F", "op": ">="}]}]})",
                  "unknown op '>='"},
        ErrorCase{"WrongDefaultKind", R"({"parameters": [{"name": "B", "kind": "bool", "default": 1}], )" STATES_AB "}",
                  "expected true or false for bool parameter 'B'"},
        ErrorCase{"EventOutsideClip",
                  R"({"states": [{"name": "A", "length": 1, "events": [{"time": 1.5, "call": "X"}]}]})",
                  "event 'X' at 1.5 s lies outside the clip"},
        ErrorCase{"DuplicateState", R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 2}]})",
                  "duplicate state name 'A'"},
        ErrorCase{"UnknownSpeedParameter", R"({"states": [{"name": "A", "length": 1, "speedParameter": "S"}]})",
                  "unknown speed parameter 'S'"},
        ErrorCase{"UnknownDefaultState", R"({"defaultState": "Q", )" STATES_AB "}", "unknown default state 'Q'"},
        ErrorCase{"NegativeDuration",
                  "{" STATES_AB R"(, "transitions": [{"from": "A", "to": "B", "duration": -1}]})",
                  "duration must be 0 or more"},
        ErrorCase{"IntDefaultOutOfRange",
                  R"({"parameters": [{"name": "I", "kind": "int", "default": 9223372036854775807}], )" STATES_AB "}",
                  "a 32-bit whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerJson, LoadReportsAMissingFileOnceInTheLog) {
    LogCapture capture;
    ControllerResult r = LoadAnimatorController("/nonexistent/horse.json");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cannot be read"), std::string::npos);
    // The caller learns of the failure from the result, and the log gets exactly one line; a
    // second report on the way up would break this count.
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
}

}  // namespace
}  // namespace gulch::anim
