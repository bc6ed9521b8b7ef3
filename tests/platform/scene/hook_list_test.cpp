// The engine calls each per-frame hook only on behaviours whose class declares
// it; these cases pin down how a declaration is seen, so that no behaviour
// that does override a hook is ever skipped.
#include "probe.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

// Declares Update but has no description of its own.
class UndescribedMiddle : public Behaviour {
public:
    void Update() override { Journal().push_back("middle.Update"); }
};
// Described, declares nothing: inherits the middle class's Update.
class BelowUndescribed : public UndescribedMiddle {
    GULCH_OBJECT(BelowUndescribed, Behaviour)
};
// Described, declares only LateUpdate.
class LateOnly : public Behaviour {
    GULCH_OBJECT(LateOnly, Behaviour)
public:
    void LateUpdate() override { Journal().push_back("late.LateUpdate"); }
};
// Described and quiet; a subclass without a description declares FixedUpdate.
class Quiet : public Behaviour {
    GULCH_OBJECT(Quiet, Behaviour)
};
class UndescribedLeaf : public Quiet {
public:
    void FixedUpdate() override { Journal().push_back("leaf.FixedUpdate"); }
};
// An overload beside the hook: the declaration cannot be told apart, so it counts.
class Overloaded : public Behaviour {
    GULCH_OBJECT(Overloaded, Behaviour)
public:
    void Update() override { Journal().push_back("overloaded.Update"); }
    void Update(int) {}
};

// Pause and quit: one class hears only quit, another (undescribed) only pause.
class QuitSaver : public Behaviour {
    GULCH_OBJECT(QuitSaver, Behaviour)
public:
    void OnApplicationQuit() override { Journal().push_back("saver.Quit"); }
};
class UndescribedPauser : public Quiet {
public:
    void OnApplicationPause(bool paused) override { Journal().push_back(paused ? "pauser.Pause" : "pauser.Resume"); }
};

GULCH_DEFINE(QuitSaver) {}
GULCH_DEFINE(BelowUndescribed) {}
GULCH_DEFINE(LateOnly) {}
GULCH_DEFINE(Quiet) {}
GULCH_DEFINE(Overloaded) {}

TEST(HookLists, DeclaredHooksOfAClass) {
    auto hooks = [](const reflect::TypeInfo& t) { return int(t.DeclaredHooks()); };
    EXPECT_EQ(hooks(LateOnly::StaticType()), reflect::kHookLateUpdate);
    EXPECT_EQ(hooks(Quiet::StaticType()), 0);
    // The middle class has no description: its hook is counted on the class below it.
    EXPECT_EQ(hooks(BelowUndescribed::StaticType()), reflect::kHookUpdate);
    // An overloaded name counts as declared.
    EXPECT_EQ(hooks(Overloaded::StaticType()), reflect::kHookUpdate);
    EXPECT_EQ(hooks(QuitSaver::StaticType()), reflect::kHookApplication);
}

TEST(HookLists, PauseAndQuitReachEveryBehaviourThatDeclaresEither) {
    Journal().clear();
    Engine engine;
    engine.CreateObject("q")->AddComponent<Quiet>();
    engine.CreateObject("s")->AddComponent<QuitSaver>();
    engine.CreateObject("u")->AddComponent<UndescribedPauser>();
    engine.Step(0.02f);
    Journal().clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"pauser.Pause", "pauser.Resume", "saver.Quit"}));
}

TEST(HookLists, EveryDeclaredHookIsCalledInExecutionOrder) {
    Journal().clear();
    Engine engine;
    engine.CreateObject("a")->AddComponent<BelowUndescribed>();
    engine.CreateObject("b")->AddComponent<LateOnly>();
    engine.CreateObject("c")->AddComponent<UndescribedLeaf>();
    engine.CreateObject("d")->AddComponent<Overloaded>();
    engine.CreateObject("e")->AddComponent<Quiet>();
    auto* p = engine.CreateObject("p")->AddComponent<Probe>();
    p->label = "probe";
    Journal().clear();
    engine.Step(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"probe.Start", "leaf.FixedUpdate", "probe.FixedUpdate",
                                                   "middle.Update", "overloaded.Update", "probe.Update",
                                                   "late.LateUpdate", "probe.LateUpdate"}));
}

TEST(HookLists, DestroyedAndAddedBehavioursLeaveAndJoinEveryList) {
    Journal().clear();
    Engine engine;
    std::vector<Probe*> probes;
    for (int i = 0; i < 6; ++i) {
        probes.push_back(engine.CreateObject("p")->AddComponent<Probe>());
        probes.back()->label = std::to_string(i);
    }
    engine.Step(0.02f);
    engine.Destroy(&probes[1]->GetSceneObject());
    engine.Destroy(&probes[4]->GetSceneObject());
    engine.Step(0.02f);
    engine.CreateObject("late")->AddComponent<Probe>()->label = "6";
    Journal().clear();
    engine.Step(0.02f);
    std::vector<std::string> updates;
    for (auto& j : Journal())
        if (j.ends_with(".Update")) updates.push_back(j);
    EXPECT_EQ(updates, (std::vector<std::string>{"0.Update", "2.Update", "3.Update", "5.Update", "6.Update"}));
}

}  // namespace
}  // namespace gulch::test
