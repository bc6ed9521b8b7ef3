// Destruction in the middle of lifecycle passes: deferred and immediate, from
// every kind of callback, and what references read afterwards.
#include "probe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gulch::test {

// An asset type with no fields of its own, made so that the reload case can check that a loaded
// scene leaves the asset table alone.
class KeptAsset : public Asset {
    GULCH_OBJECT(KeptAsset, Asset)
};
GULCH_DEFINE(KeptAsset) {}

namespace {

class Destruction : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    // Empties the journal as it hands it over, so a second Take holds just what was logged since
    // the first.
    std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
    Engine engine;
};

// AddComponent runs Awake and OnEnable before it returns, so outside a scene load those two are
// logged under the default label and not under `label`. In a scene builder creation calls wait for
// the whole scene, and the label is in place by then.
Probe* MakeProbe(Engine& e, const std::string& label, Transform* parent = nullptr) {
    auto* p = e.CreateObject(label, parent)->AddComponent<Probe>();
    p->label = label;
    return p;
}

// After the kill, the victim may only be seen going (OnDisable, OnDestroy, once each).
void ExpectGoneAfterKill(const std::vector<std::string>& j) {
    // The search stops at the first "killed". A case may log several, and the rule holds from the
    // first one on.
    auto killed = std::find(j.begin(), j.end(), "killed");
    ASSERT_NE(killed, j.end()) << "the case never killed";
    for (auto it = killed; it != j.end(); ++it)
        if (it->starts_with("v.")) {
            EXPECT_TRUE(*it == "v.OnDisable" || *it == "v.OnDestroy") << *it << " after the kill";
        }
    // These counts take in the whole journal, so an OnDisable heard before the kill uses up the
    // one allowed. Zero passes too, which leaves room for a victim killed before its own Awake.
    EXPECT_LE(std::count(j.begin(), j.end(), "v.OnDestroy"), 1);
    EXPECT_LE(std::count(j.begin(), j.end(), "v.OnDisable"), 1);
}

// A plain TEST and not the fixture: each case makes its own engine, and the fixture's would be a
// second one alive beside it.
TEST(DestructionMidPass, LeavesThePassWhole) {
    // k kills v from one of its callbacks; c, after both in every order, must
    // still get what the pass owes it.
    struct Case {
        const char* where;
        // The journal entry c must still log after the kill.
        const char* bystanderGets;
        // Builds the scene and drives it up to the kill. `kill` comes by value so that hooks can
        // keep it.
        std::function<void(Engine&, std::function<void()> kill)> run;
    };
    // `hook` is a pointer to member, so one helper can arm any callback of Scripted. The hook
    // copies `kill`, because it runs long after this call and its parameters are gone; the outer
    // lambda may use references, as it fills in the hooks within the call.
    auto killer = [](Engine& e, Scripted::Action Scripted::*hook, std::function<void()> kill, Transform* parent = nullptr) {
        return MakeScripted(e, "k", [&](Scripted& s) { s.*hook = [kill](Scripted&) { kill(); }; }, parent);
    };
    Case cases[] = {
        {"Update, a later object", "c.Update",
         [&](Engine& e, auto kill) {
             // Creation order is call order here: k runs first, v is still to come in the same
             // pass, and c stands behind the gap that v leaves.
             killer(e, &Scripted::onUpdate, kill);
             MakeProbe(e, "v");
             MakeProbe(e, "c");
             e.Step(0.02f);
         }},
        {"Update, its own object", "c.Update",
         [&](Engine& e, auto) {
             // The victim is its own killer, so the shared `kill` stays unused. After
             // DestroyImmediate `self` counts as destroyed, and the line that follows touches just
             // the journal.
             MakeScripted(e, "v", [&](Scripted& s) {
                 s.onUpdate = [&e](Scripted& self) {
                     e.DestroyImmediate(&self.GetSceneObject());
                     Journal().push_back("killed");
                 };
             });
             MakeProbe(e, "c");
             e.Step(0.02f);
         }},
        {"Start, an object not started yet", "c.Start",
         [&](Engine& e, auto kill) {
             // All three wait for Start when the frame begins, so v goes while it is still queued
             // for its first call.
             killer(e, &Scripted::onStart, kill);
             MakeProbe(e, "v");
             MakeProbe(e, "c");
             e.Step(0.02f);
         }},
        {"Awake of a scene's object, one not created yet", "c.Awake",
         [&](Engine& e, auto kill) {
             e.RegisterScene("s", [kill](Engine& en, std::string&) {
                 // Awake waits until the builder has returned. That is why the hook can be set
                 // after AddComponent, and why v and c already exist when it fires.
                 en.CreateObject("k")->AddComponent<Scripted>()->onAwake = [kill](Scripted&) { kill(); };
                 MakeProbe(en, "v");
                 MakeProbe(en, "c");
                 return true;
             });
             e.LoadSceneNow("s");
         }},
        {"OnEnable while their tree activates", "c.OnEnable",
         [&](Engine& e, auto kill) {
             SceneObject* tree = e.CreateObject("tree");
             // Armed with an empty action first: k's own creation already calls OnEnable, and a
             // real kill would run then, before v exists.
             killer(e, &Scripted::onEnable, [] {}, &tree->GetTransform());
             MakeProbe(e, "v", &tree->GetTransform());
             MakeProbe(e, "c", &tree->GetTransform());
             tree->SetActive(false);
             // Swapped in while the tree is inactive, so the next OnEnable is the one that kills.
             // v logged an OnDisable when the tree went inactive; if destroying it before it is
             // enabled again sent another, the count of two would fail the check.
             e.FindIncludingInactive("tree/k")->GetComponent<Scripted>()->onEnable = [kill](Scripted&) { kill(); };
             tree->SetActive(true);
         }},
        {"OnDisable while their tree deactivates", "c.OnDisable",
         [&](Engine& e, auto kill) {
             SceneObject* tree = e.CreateObject("tree");
             // k is the first child, so its OnDisable removes a sibling from the tree that the
             // deactivation is still working through.
             killer(e, &Scripted::onDisable, kill, &tree->GetTransform());
             MakeProbe(e, "v", &tree->GetTransform());
             MakeProbe(e, "c", &tree->GetTransform());
             tree->SetActive(false);
         }},
        {"OnDisable while their tree is destroyed", "c.OnDestroy",
         [&](Engine& e, auto kill) {
             SceneObject* tree = e.CreateObject("tree");
             killer(e, &Scripted::onDisable, kill, &tree->GetTransform());
             MakeProbe(e, "v", &tree->GetTransform());
             MakeProbe(e, "c", &tree->GetTransform());
             // Destroy only marks the tree; the Step below tears it down. v is then destroyed by
             // name while its tree is already going, and must still get no more than one
             // OnDestroy.
             e.Destroy(tree);
             e.Step(0.02f);
         }},
        {"OnDestroy while the scene unloads", "c.OnDestroy",
         [&](Engine& e, auto kill) {
             e.RegisterScene("s", [&](Engine& en, std::string&) {
                 killer(en, &Scripted::onDestroy, kill);
                 MakeProbe(en, "v");
                 MakeProbe(en, "c");
                 return true;
             });
             e.RegisterScene("empty", [](Engine&, std::string&) { return true; });
             e.LoadSceneNow("s");
             // Loading "empty" unloads "s", which is what calls OnDestroy on k. v is due to go in
             // that same unload, so here too it is destroyed from two sides.
             e.LoadSceneNow("empty");
         }},
        {"OnApplicationPause", "c.Pause",
         [&](Engine& e, auto kill) {
             killer(e, &Scripted::onPause, kill);
             MakeProbe(e, "v");
             MakeProbe(e, "c");
             // A full frame first, so that the three have had their Start before the pause is
             // sent.
             e.Step(0.02f);
             e.SendApplicationPause(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Engine e;
        Journal().clear();
        c.run(e, [&e] {
            // Some cases make v a root and others a child of "tree", which may be inactive at that
            // moment, so both paths are tried and inactive objects are included. "killed" is
            // logged after the destruction call has returned.
            if (SceneObject* v = e.FindIncludingInactive("v")) e.DestroyImmediate(v);
            else if (SceneObject* nested = e.FindIncludingInactive("tree/v")) e.DestroyImmediate(nested);
            Journal().push_back("killed");
        });
        // One more frame, in which a victim left behind in some list would show itself by a
        // further call.
        e.Step(0.02f);
        auto j = Journal();
        ExpectGoneAfterKill(j);
        EXPECT_EQ(e.FindIncludingInactive("v"), nullptr);
        EXPECT_EQ(e.FindIncludingInactive("tree/v"), nullptr);
        auto killed = std::find(j.begin(), j.end(), "killed");
        // Searching from the kill keeps an earlier entry of c from counting. With no kill logged
        // the range is empty and this fails as well.
        EXPECT_NE(std::find(killed, j.end(), c.bystanderGets), j.end()) << "the pass stopped short of c";
    }
}

TEST_F(Destruction, DeferredDestructionFromOthersCallbacksWaitsForTheFrameEnd) {
    MakeProbe(engine, "v");
    Ref<SceneObject> victim(engine.Find("v"));
    std::vector<std::string> seenAlive;
    auto killFrom = [&](const char* hook) {
        // `hook` is captured by value because it is a parameter of killFrom, gone by the time the
        // callback runs; the rest are locals of the test and outlive the frames stepped here.
        return [&, hook](Scripted&) {
            engine.Destroy(victim.Get());
            Journal().push_back("killed");
            if (victim) seenAlive.push_back(hook);
        };
    };
    // Destroyed from Awake, then again from Start and Update of others: all in one frame.
    MakeScripted(engine, "a", [&](Scripted& s) { s.onAwake = killFrom("Awake"); });
    MakeScripted(engine, "b", [&](Scripted& s) { s.onStart = killFrom("Start"); });
    MakeScripted(engine, "c", [&](Scripted& s) { s.onUpdate = killFrom("Update"); });
    EXPECT_TRUE(victim);
    engine.Step(0.02f);
    // Destroy was called three times on the same object, and after each call the Ref still read it
    // as alive.
    EXPECT_EQ(seenAlive, (std::vector<std::string>{"Awake", "Start", "Update"}));
    EXPECT_FALSE(victim);
    ExpectGoneAfterKill(Take());

    // Destroy from OnDestroy: the second object goes at the end of the same frame.
    MakeProbe(engine, "v");
    victim = engine.Find("v");
    Scripted* first = MakeScripted(engine, "d", [&](Scripted& s) {
        s.onDestroy = [&](Scripted&) {
            engine.Destroy(victim.Get());
            Journal().push_back("killed");
        };
    });
    engine.Destroy(&first->GetSceneObject());
    engine.Step(0.02f);
    EXPECT_FALSE(victim);
    ExpectGoneAfterKill(Take());
}

// Reparents objects while the engine is tearing their tree down, in both directions from one
// callback, so the teardown can't rely on the child lists staying as they were.
TEST_F(Destruction, ObjectsMovedInOrOutOfADyingTreeAreNotLeftDangling) {
    SceneObject* keep = engine.CreateObject("keep");
    SceneObject* stray = engine.CreateObject("stray");
    // stray has no behaviour of its own to log anything; c below it shows that the whole joined
    // subtree got its destruction calls.
    MakeProbe(engine, "c", &stray->GetTransform());
    SceneObject* tree = engine.CreateObject("tree");
    SceneObject* leaving = engine.CreateObject("leaving", &tree->GetTransform());
    MakeScripted(engine, "k", [&](Scripted& s) {
        s.onDestroy = [&](Scripted&) {
            leaving->GetTransform().SetParent(&keep->GetTransform());
            stray->GetTransform().SetParent(&tree->GetTransform());
        };
    }, &tree->GetTransform());
    engine.Destroy(tree);
    engine.Step(0.02f);
    // A member that left still goes (it was destroyed with its tree) and is
    // unlinked from its new parent; one that joined goes with its new parent.
    EXPECT_EQ(keep->GetTransform().ChildCount(), 0);
    EXPECT_EQ(engine.FindIncludingInactive("stray"), nullptr);
    auto j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "c.OnDestroy"), j.end());
    // keep alone is left: neither of the moved objects ended up as a root, and the dead tree is
    // off the list.
    EXPECT_EQ(engine.RootObjects(), (std::vector<SceneObject*>{keep}));
}

TEST_F(Destruction, RefReadsEmptyAlsoWhenTheSlotIsReused) {
    Probe* p = MakeProbe(engine, "old");
    Ref<Probe> ref(p);
    Ref<SceneObject> objRef(&p->GetSceneObject());
    // Copied now, since p can't be read once its object is destroyed.
    const ObjectId was = p->Id();
    engine.DestroyImmediate(&p->GetSceneObject());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    // Slots are reused most recently freed first: the new component takes the old one's slot.
    Probe* fresh = MakeProbe(engine, "new");
    std::vector<ObjectId> ids{fresh->GetSceneObject().Id(), fresh->GetTransform().Id(), fresh->Id()};
    // An object takes three ids, and which of them lands in the freed slot doesn't matter. The
    // ASSERT matters: without a reused slot the checks below would say nothing about reuse.
    ASSERT_NE(std::find_if(ids.begin(), ids.end(), [&](ObjectId id) { return id.index == was.index; }), ids.end());
    // The index is in use again, so a Ref that went by the index alone would now hand out the new
    // occupant.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_TRUE(Ref<Probe>(fresh));
}

TEST_F(Destruction, SceneReloadReplacesAllButPersistentObjects) {
    int builds = 0;
    // `builds` counts runs of the builder: one from LoadSceneNow, one more from the reload in the
    // frame.
    engine.RegisterScene("town", [&](Engine& e, std::string&) {
        ++builds;
        MakeProbe(e, "Town");
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("town"));
    SceneObject* tpl = engine.CreateTemplate("Crate");
    auto* asset = engine.Assets().Create<KeptAsset>("Settings");
    MakeProbe(engine, "Keeper");
    engine.DontDestroyOnLoad(engine.Find("Keeper"));
    Ref<SceneObject> town(engine.Find("Town"));
    // Requested mid-frame: the frame finishes in the old scene, then the load runs.
    MakeScripted(engine, "loader", [&](Scripted& s) {
        s.onUpdate = [&](Scripted& self) {
            // Asks for the load from inside an Update, where the scene can't be replaced at once
            // without cutting the frame short.
            if (builds == 1) engine.LoadScene("town");
            self.onUpdate = nullptr;
        };
    });
    Take();
    engine.Step(0.02f);
    auto j = Take();
    auto late = std::find(j.begin(), j.end(), "Town.LateUpdate");
    EXPECT_NE(late, j.end()) << "the old scene finishes its frame";
    EXPECT_LT(late - j.begin(), std::find(j.begin(), j.end(), "Town.OnDestroy") - j.begin());
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(town);
    EXPECT_NE(engine.Find("Town"), nullptr);
    // loader was made outside the builder, so it went with the old scene and nothing made it
    // again. Keeper was made the same way and stays because it was marked persistent.
    EXPECT_EQ(engine.Find("loader"), nullptr);
    EXPECT_NE(engine.Find("Keeper"), nullptr);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keeper.OnDestroy"), 0);
    // Compared by pointer: the template and the asset are the same objects as before the load, not
    // rebuilt ones.
    EXPECT_EQ(engine.FindTemplate("Crate"), tpl);
    EXPECT_EQ(engine.Assets().Find("Settings"), asset);
}

}  // namespace
}  // namespace gulch::test
