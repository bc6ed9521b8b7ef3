/*
 * Runs Animator components inside a real Engine, from controller JSON to calls on behaviours. The
 * fixture installs the animation system and stores the parsed kCowboy as an asset, which animators
 * find by name. Stepping the engine moves state time on, and events passed on the way call
 * operations that behaviours on the same object registered under that name. Cutter and Listener
 * record those calls, so the tests can check order, arguments and repeats. Other tests cover
 * damping, rebinding, speed and controllers that arrive late from a folder.
 */
#include "platform/anim/controller_json.h"
#include "platform/anim/animator_system.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace gulch::test {
namespace {

// The operations animation events call in the game, with what they received.
class Cutter : public Behaviour {
    GULCH_OBJECT(Cutter, Behaviour)
public:
    // Calls in order of arrival with their argument as text, so one comparison checks order, count
    // and argument passing.
    std::vector<std::string> calls;
    void CutResource(int n) { calls.push_back("CutResource " + std::to_string(n)); }
    void Shoot() { calls.push_back("Shoot"); }
    void Say(std::string s) { calls.push_back("Say " + s); }
};
// The names given here are what the "call" entries in the controller are matched against; the C++
// method names alone would not be found.
GULCH_DEFINE(Cutter) {
    t.Op("CutResource", &Cutter::CutResource);
    t.Op("Shoot", &Cutter::Shoot);
    t.Op("Say", &Cutter::Say);
}

// Another behaviour on the same object that only knows one of the calls.
class Listener : public Behaviour {
    GULCH_OBJECT(Listener, Behaviour)
public:
    int shots = 0;
    void Shoot() { ++shots; }
};
GULCH_DEFINE(Listener) { t.Op("Shoot", &Listener::Shoot); }

// Idle is the state an animator starts in, and the "*" transition reaches Fire from other states.
// No behaviour here declares Reload, which the tests rely on. The event times matter too: a run of
// 0.6 s in Cut must pass the first event but not the second.
constexpr const char* kCowboy = R"({
  "name": "test",
  "parameters": [ {"name": "Movement", "kind": "float"}, {"name": "Shoot", "kind": "trigger"},
                  {"name": "Armed", "kind": "bool"} ],
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Cut", "length": 1, "loop": true,
     "events": [ {"time": 0.5, "call": "CutResource", "arg": 3}, {"time": 0.75, "call": "Say", "arg": "hey"} ]},
    {"name": "Fire", "length": 0.5, "loop": false,
     "events": [ {"time": 0.1, "call": "Shoot"}, {"time": 0.2, "call": "Reload"} ]}
  ],
  "transitions": [ {"from": "*", "to": "Fire", "when": [ {"parameter": "Shoot", "op": "trigger"} ]} ]
})";

// Parameters are addressed by the hash of their name, so these strings must match the spelling in
// kCowboy.
const std::int32_t kMovement = Animator::StringToHash("Movement");
const std::int32_t kShoot = Animator::StringToHash("Shoot");
const std::int32_t kArmed = Animator::StringToHash("Armed");

class AnimatorComponent : public ::testing::Test {
protected:
    void SetUp() override {
        anim::Install(engine);
        auto r = anim::ParseAnimatorController(kCowboy, "test");
        // An ASSERT here leaves SetUp before an empty controller can be stored.
        ASSERT_TRUE(r) << r.error;
        engine.Assets().Create<AnimatorControllerAsset>("cowboy")->controller = r.controller;
    }
    // Each call makes a new object and points cutter at that object's Cutter, so after several
    // calls just the last one can be inspected. An empty controllerName gives an animator without
    // a controller.
    Animator* Make(const char* controllerName = "cowboy") {
        auto* o = engine.CreateObject("cowboy");
        cutter = o->AddComponent<Cutter>();
        auto* a = o->AddComponent<Animator>();
        a->controller = controllerName;
        return a;
    }
    void Run(float seconds) {
        // Steps are 10 ms. Adding 0.5 rounds to the nearest count, so 0.3 s gives 30 steps even if
        // the float product lands just under 30.
        for (int i = 0; i < int(seconds * 100 + 0.5f); ++i) engine.Step(0.01f);
    }
    Engine engine;
    Cutter* cutter = nullptr;
};

TEST_F(AnimatorComponent, EventsCallDeclaredOperationsOnEveryBehaviourOfTheObject) {
    Animator* a = Make();
    auto* listener = a->GetSceneObject().AddComponent<Listener>();
    a->Play("Cut");
    // One second passes the events at 0.5 and 0.75 once each and ends at the loop point, before
    // either can come round again.
    Run(1.f);
    EXPECT_EQ(cutter->calls, (std::vector<std::string>{"CutResource 3", "Say hey"}));

    cutter->calls.clear();
    LogCapture log;
    // The trigger leads from Cut to Fire, and the half second that follows passes Fire's events at
    // 0.1 and 0.2.
    a->SetTrigger(kShoot);
    Run(0.5f);
    EXPECT_EQ(a->CurrentState(), "Fire");
    EXPECT_EQ(cutter->calls, (std::vector<std::string>{"Shoot"}));
    EXPECT_EQ(listener->shots, 1);
    // An event nobody declares is reported once, not every time it fires.
    EXPECT_EQ(log.Count("'Reload'"), 1);
    // Fire has no transition to another state, so Play takes the animator out before the trigger
    // sends it in again. The second visit must repeat the Shoot call.
    a->Play("Idle");
    a->SetTrigger(kShoot);
    Run(0.5f);
    EXPECT_EQ(listener->shots, 2);
    EXPECT_EQ(log.Count("'Reload'"), 1);
}

TEST_F(AnimatorComponent, DampedFloatEasesTowardsItsTargetBoundOrNot) {
    // With the controller the anim library damps; without, the component does: same curve.
    Animator* bound = Make();
    Animator* loose = Make("");
    for (Animator* a : {bound, loose}) {
        float last = 0.f;
        for (int i = 0; i < 30; ++i) {
            // The time step is passed in by hand, so the engine need not run: 30 calls of 0.02 s
            // make 0.6 s, six times the damping time. The value may neither fall back nor
            // overshoot its target.
            a->SetFloat(kMovement, 1.f, 0.1f, 0.02f);
            float v = a->GetFloat(kMovement);
            EXPECT_GE(v, last);
            EXPECT_LE(v, 1.f);
            last = v;
        }
        EXPECT_GT(last, 0.95f);
    }
    EXPECT_FLOAT_EQ(bound->GetFloat(kMovement), loose->GetFloat(kMovement));
    // Setting without damping is immediate.
    bound->SetFloat(kMovement, 0.25f);
    EXPECT_FLOAT_EQ(bound->GetFloat(kMovement), 0.25f);
}

TEST_F(AnimatorComponent, PlayByNameAndRebind) {
    Animator* a = Make();
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->Play("Cut");
    EXPECT_EQ(a->CurrentState(), "Cut");
    EXPECT_EQ(a->Pose().current.name, "Cut");
    LogCapture log;
    // An unknown state name leaves the current state running.
    a->Play("NoSuchState");
    EXPECT_EQ(a->CurrentState(), "Cut");

    a->SetBool(kArmed, true);
    a->SetFloat(kMovement, 0.7f);
    // Cleared first, so that the binding seen at the end must come from Rebind, which also returns
    // to the start state and resets the parameters.
    a->ClearSkeletonBinding();
    a->Rebind();
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_FALSE(a->GetBool(kArmed));
    EXPECT_EQ(a->GetFloat(kMovement), 0.f);
    EXPECT_TRUE(a->HasSkeletonBinding());

    // Through the declared operations, as scene bindings call them.
    const reflect::OpInfo* play = a->Type().FindOp("Play");
    ASSERT_NE(play, nullptr);
    reflect::Arg arg;
    // The kind has to name the member that is filled, here the text in s.
    arg.kind = reflect::Arg::Kind::Text;
    arg.s = "Cut";
    play->invoke(static_cast<Object*>(a), arg);
    EXPECT_EQ(a->CurrentState(), "Cut");
}

TEST_F(AnimatorComponent, OnlyEnabledActiveAnimatorsAdvanceAtTheirSpeed) {
    Animator* normal = Make();
    Animator* fast = Make();
    fast->speed = 2.f;
    // Two separate ways to hold an animator: this one disables the component, the next deactivates
    // its whole object. Both are sent to Cut like the others, and their time must stay exactly
    // zero.
    Animator* off = Make();
    off->SetEnabled(false);
    Animator* hidden = Make();
    hidden->GetSceneObject().SetActive(false);
    for (Animator* a : {normal, fast, off, hidden}) a->Play("Cut");
    Run(0.3f);
    EXPECT_NEAR(normal->Pose().current.normalizedTime, 0.3f, 1e-3f);
    // Cut is 1 s long, so 0.3 s at double speed reaches 0.6 of it.
    EXPECT_NEAR(fast->Pose().current.normalizedTime, 0.6f, 1e-3f);
    EXPECT_EQ(off->Pose().current.normalizedTime, 0.f);
    EXPECT_EQ(hidden->Pose().current.normalizedTime, 0.f);
}

TEST_F(AnimatorComponent, MissingControllerIsLookedUpLaterFromTheFolder) {
    LogCapture log;
    Animator* a = Make("horse");
    a->SetBool(kArmed, true);  // kept while unbound
    EXPECT_TRUE(a->GetBool(kArmed));
    Run(0.1f);
    // Ten steps pass without the controller, yet it is reported once.
    EXPECT_EQ(log.Count("'horse'"), 1);

    // The process id keeps test runs in parallel out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("gulch_animators_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "horse.json") << kCowboy;
    std::ofstream(dir / "broken.json") << "{ \"states\": 3 }";
    std::ofstream(dir / "notes.txt") << "not a controller";
    // Just horse.json counts: broken.json parses as JSON but its states are not a list, and
    // notes.txt is no controller file.
    EXPECT_EQ(anim::LoadControllerAssets(engine, dir), 1);
    std::filesystem::remove_all(dir);
    EXPECT_NE(engine.Assets().Load<AnimatorControllerAsset>("horse"), nullptr);
    EXPECT_EQ(engine.Assets().Find("broken"), nullptr);

    // No step runs between loading and this check, so binding cannot wait for the next frame. It
    // starts from the controller's own defaults, which is why Armed is false again.
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_FALSE(a->GetBool(kArmed));
    a->Play("Cut");
    Run(0.6f);
    EXPECT_EQ(cutter->calls, (std::vector<std::string>{"CutResource 3"}));
}

TEST(AnimatorControllers, GameFilesLoad) {
    Engine engine;
    // The count is tied to the content folder, so adding or removing a controller there means
    // changing it.
    EXPECT_EQ(anim::LoadControllerAssets(engine, std::filesystem::path(GULCH_CONTENT_DIR) / "animators"), 5);
    EXPECT_NE(engine.Assets().Load<AnimatorControllerAsset>("cowboy"), nullptr);
    LogCapture log;
    // A missing folder is no fatal error: nothing is loaded and the path is logged.
    EXPECT_EQ(anim::LoadControllerAssets(engine, "/no/such/folder"), 0);
    EXPECT_TRUE(log.Contains("/no/such/folder"));
}

}  // namespace
}  // namespace gulch::test
