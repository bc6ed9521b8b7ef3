// Creation and first-frame calls of objects made or activated in the middle of
// a frame, and the execution order of a batch (scene load, Instantiate).
#include "probe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gulch::test {

// Made mid-frame by the cases below; journals as "spawned".
class Fresh : public Probe {
    GULCH_OBJECT(Fresh, Probe)
public:
    Fresh() { label = "spawned"; }
};
GULCH_DEFINE(Fresh) {}

// Runs `action` from its creation step (copies of a template can't carry a function).
class AwakeAction : public Behaviour {
    GULCH_OBJECT(AwakeAction, Behaviour)
public:
    static inline std::function<void()> action;
    void Awake() override {
        if (auto a = action) a();  // a copy: the action may clear itself
    }
};
GULCH_DEFINE(AwakeAction) {}

namespace {

// Stands in for a physics module: calls `action` from the simulation of a
// physics step, where trigger callbacks come from.
struct SimulateHook : EngineSystem {
    std::function<void()> action;
    void Simulate(Engine&, float) override {
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

std::ptrdiff_t IndexOf(const std::vector<std::string>& j, const std::string& s) {
    auto it = std::find(j.begin(), j.end(), s);
    return it == j.end() ? -1 : it - j.begin();
}

// The creation calls ran inside the call that made the object; its first
// frame-loop call is Start, and Start came by the end of the next frame.
void ExpectCreatedAtOnce(const std::vector<std::string>& j, const std::string& who) {
    auto made = IndexOf(j, "made");
    ASSERT_GE(made, 2) << who;
    EXPECT_EQ(j[made - 2], who + ".Awake");
    EXPECT_EQ(j[made - 1], who + ".OnEnable");
    auto start = IndexOf(j, who + ".Start");
    ASSERT_GT(start, made) << who << " never got its first-frame call";
    for (const char* each : {".Update", ".FixedUpdate", ".LateUpdate"}) {
        auto first = IndexOf(j, who + each);
        if (first >= 0) {
            EXPECT_GT(first, start) << who << each << " came before Start";
        }
    }
}

// Cases that need an engine each make their own: one engine exists at a time.
class Creation : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    void TearDown() override { AwakeAction::action = nullptr; }
};

TEST_F(Creation, RunsAtOnceWhereverTheObjectIsMade) {
    Engine engine;
    SceneObject* tpl = engine.CreateTemplate("Token");
    tpl->AddComponent<Fresh>();
    using Spawn = std::function<void()>;
    const Spawn byAdd = [&] {
        engine.CreateObject("spawned")->AddComponent<Fresh>();
        Journal().push_back("made");
    };
    const Spawn byCopy = [&] {
        engine.Instantiate(*tpl);
        Journal().push_back("made");
    };
    auto once = [](Spawn s) {
        return [s, done = false](Scripted&) mutable {
            if (!std::exchange(done, true)) s();
        };
    };
    struct Case {
        const char* where;
        std::function<void(const Spawn&)> arm;
    } cases[] = {
        {"Start", [&](const Spawn& s) { MakeScripted(engine, "a", [&](Scripted& x) { x.onStart = once(s); }); }},
        {"Update", [&](const Spawn& s) { MakeScripted(engine, "a", [&](Scripted& x) { x.onUpdate = once(s); }); }},
        {"FixedUpdate",
         [&](const Spawn& s) { MakeScripted(engine, "a", [&](Scripted& x) { x.onFixedUpdate = once(s); }); }},
        {"LateUpdate", [&](const Spawn& s) { MakeScripted(engine, "a", [&](Scripted& x) { x.onLateUpdate = once(s); }); }},
        {"routine",
         [&](const Spawn& s) {
             MakeScripted(engine, "a", [](Scripted&) {})->StartRoutine([](Spawn sp) -> Routine {
                 co_await NextFrame{};
                 sp();
             }(s));
         }},
        {"trigger callback", [&](const Spawn& s) { engine.GetSystem<SimulateHook>()->action = s; }},
        {"creation step of a scene's object",
         [&](const Spawn& s) {
             engine.RegisterScene("s", [s](Engine& e, std::string&) {
                 // Hooks can be set here: creation calls of a scene wait for the whole scene.
                 e.CreateObject("a")->AddComponent<Scripted>()->onAwake = [s](Scripted&) { s(); };
                 return true;
             });
             engine.LoadSceneNow("s");
         }},
        {"creation step of a copy",
         [&](const Spawn& s) {
             AwakeAction::action = [s] {
                 AwakeAction::action = nullptr;
                 s();
             };
             SceneObject* outer = engine.CreateTemplate("Outer");
             outer->AddComponent<AwakeAction>();
             engine.Instantiate(*outer);
         }},
    };
    engine.AddSystem(std::make_unique<SimulateHook>());
    for (const auto& c : cases)
        for (const Spawn* spawn : {&byAdd, &byCopy}) {
            SCOPED_TRACE(std::string(c.where) + (spawn == &byAdd ? " / AddComponent" : " / Instantiate"));
            Journal().clear();
            c.arm(*spawn);
            for (int i = 0; i < 3; ++i) engine.Step(0.02f);
            ExpectCreatedAtOnce(Journal(), "spawned");
            for (SceneObject* r : engine.RootObjects()) engine.DestroyImmediate(r);
        }
}

TEST_F(Creation, ObjectActivatedMidFrameStartsBeforeItsNextEachFrameCall) {
    struct Case {
        const char* where;
        bool targetFirst;  // the inactive object comes before the activator in the frame's order
        float dt;          // 0.04 s: two physics steps in the frame
        bool inFixedUpdate;
    } cases[] = {
        {"Update of a behaviour before it", false, 0.02f, false},
        {"Update of a behaviour after it", true, 0.02f, false},
        {"FixedUpdate, with a second physics step to come", false, 0.04f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Engine e;
        SceneObject* target = nullptr;
        auto makeTarget = [&] {
            target = e.CreateObject("x");
            target->SetActive(false);
            target->AddComponent<Probe>()->label = "x";
        };
        if (c.targetFirst) makeTarget();
        bool armed = false;
        Scripted::Action activate = [&](Scripted&) {
            if (!armed || target->ActiveSelf()) return;
            target->SetActive(true);
            Journal().push_back("made");
        };
        MakeScripted(e, "a", [&](Scripted& s) {
            if (c.inFixedUpdate) s.onFixedUpdate = activate;
            else s.onUpdate = activate;
        });
        if (!c.targetFirst) makeTarget();
        e.Step(c.dt);
        armed = true;
        Journal().clear();
        e.Step(c.dt);
        if (c.inFixedUpdate) {
            // Its Start comes after the physics steps, then its Update in the same frame.
            auto j = Journal();
            EXPECT_EQ(std::count(j.begin(), j.end(), "x.FixedUpdate"), 0);
            EXPECT_LT(IndexOf(j, "x.Start"), IndexOf(j, "x.Update"));
            EXPECT_GE(IndexOf(j, "x.Start"), 0);
        }
        e.Step(c.dt);
        ExpectCreatedAtOnce(Journal(), "x");
    }
}

// Builds a tree whose creation order (a, m, l, b) differs from its execution
// order (m -10, l -1, then a and b at 0 by creation order).
void BuildOrderTree(Engine& e, bool asTemplate) {
    auto make = [&](const char* name, Transform* parent) {
        return asTemplate ? e.CreateTemplate(name, parent) : e.CreateObject(name, parent);
    };
    SceneObject* a = make("a", nullptr);
    a->AddComponent<Probe>()->label = "a";
    make("m", &a->GetTransform())->AddComponent<EarlyProbe>()->label = "m";
    make("l", &a->GetTransform())->AddComponent<ListenerProbe>()->label = "l";
    make("b", &a->GetTransform())->AddComponent<Probe>()->label = "b";
}

TEST_F(Creation, ExecutionOrderRulesEveryCallOfABatch) {
    const std::vector<std::string> creation = {"m.Awake", "m.OnEnable", "l.Awake", "l.OnEnable",
                                               "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"};
    const std::vector<std::string> frame = {"m.Start",       "l.Start",       "a.Start",      "b.Start",
                                            "m.FixedUpdate", "l.FixedUpdate", "a.FixedUpdate", "b.FixedUpdate",
                                            "m.Update",      "l.Update",      "a.Update",     "b.Update",
                                            "m.LateUpdate",  "l.LateUpdate",  "a.LateUpdate",  "b.LateUpdate"};
    for (bool viaInstantiate : {false, true}) {
        SCOPED_TRACE(viaInstantiate ? "Instantiate of a tree" : "scene load");
        Engine e;
        Journal().clear();
        if (viaInstantiate) {
            BuildOrderTree(e, true);
            e.Instantiate(*e.FindTemplate("a"));
        } else {
            e.RegisterScene("s", [](Engine& en, std::string&) {
                BuildOrderTree(en, false);
                return true;
            });
            ASSERT_TRUE(e.LoadSceneNow("s"));
        }
        EXPECT_EQ(Journal(), creation);
        Journal().clear();
        e.Step(0.02f);
        EXPECT_EQ(Journal(), frame);
    }
}

}  // namespace
}  // namespace gulch::test
