/*
 * Steps an engine by hand and checks which lifecycle calls come out, and in which order. Probes
 * write each call to the shared Journal(); a case makes objects, discards the creation entries
 * with Take(), runs one or more frames and compares what was logged since. The frame lengths are
 * part of the checks, because they decide whether a physics step, and with it a FixedUpdate, falls
 * into a frame. The journal outlives a single case, so the fixture clears it before each one,
 * while the engine is new every time.
 */
#include "probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace gulch::test {

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    // The label is set after AddComponent has already run the creation calls, so those are logged
    // under the default label and later calls under this one.
    Probe* Make(const std::string& label, Transform* parent = nullptr) {
        auto* o = engine.CreateObject(label, parent);
        auto* p = o->AddComponent<Probe>();
        p->label = label;
        return p;
    }
    std::vector<std::string> Take() {
        auto j = Journal();
        Journal().clear();
        return j;
    }
    static bool Has(const std::vector<std::string>& j, const std::string& s) {
        return std::find(j.begin(), j.end(), s) != j.end();
    }
    Engine engine;
};

TEST_F(Lifecycle, CreationRunsAtOnceAndFirstFrameBeforeUpdate) {
    auto* o = engine.CreateObject("a");
    auto* p = o->AddComponent<Probe>();
    // The label is set after Awake ran, so Awake logged with the default label.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    p->label = "a";
    engine.Step(0.02f);
    auto j = Take();
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[0], "a.Start");
    EXPECT_EQ(j[1], "a.FixedUpdate");
    EXPECT_EQ(j[2], "a.Update");
    // Looks at the last entry and not at a fixed index, so the check is that nothing follows
    // LateUpdate.
    EXPECT_EQ(j.back(), "a.LateUpdate");
}

TEST_F(Lifecycle, ExecutionOrderSortsBatchedCreation) {
    engine.RegisterScene("s", [](Engine& e, std::string&) {
        // Made in the wrong order on purpose: sorting has to bring the second object to the front.
        e.CreateObject("late")->AddComponent<Probe>();
        e.CreateObject("early")->AddComponent<EarlyProbe>();
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("s"));
    auto j = Take();
    // Both are labelled "p"; the early one's Awake+OnEnable pair comes first, by order -10.
    ASSERT_EQ(j.size(), 4u);
    auto* early = engine.FindObjectOfType<EarlyProbe>();
    ASSERT_NE(early, nullptr);
    early->label = "E";
    // Index 0 is the late object, as this list goes by scene order and not by execution order.
    engine.FindObjectsOfType<Probe>()[0]->label = "L";
    // 1/60 s is shorter than the 0.02 s physics step, so no FixedUpdate comes between the Starts
    // and the first Update at index 2.
    engine.Step(1.f / 60);
    j = Take();
    EXPECT_EQ(j[0], "E.Start");
    EXPECT_EQ(j[1], "L.Start");
    EXPECT_EQ(j[2], "E.Update");
}

TEST_F(Lifecycle, ObjectActivatedMidFrameStartsBeforeItsNextUpdate) {
    Probe* a = Make("a");
    SceneObject& b = a->GetSceneObject();
    engine.Step(0.01f);
    Take();
    b.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable"}));
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty());
    // Created inactive: no creation call until activated.
    auto* o = engine.CreateObject("c");
    o->SetActive(false);
    auto* c = o->AddComponent<Probe>();
    c->label = "c";
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // The third frame of 0.01 s: the 0.02 s physics step fell due in the second one, so Start is
    // followed directly by Update.
    engine.Step(0.01f);
    auto j = Take();
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[0], "c.Start");
    EXPECT_EQ(j[1], "c.Update");
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren) {
    Probe* root = Make("root");
    Probe* child = Make("child", &root->GetTransform());
    Take();
    root->GetSceneObject().SetActive(false);
    EXPECT_FALSE(child->GetSceneObject().ActiveInHierarchy());
    // The child's own flag stays set; only the state derived from its parents changed. That is why
    // activating the root alone brings the child back below.
    EXPECT_TRUE(child->GetSceneObject().ActiveSelf());
    auto j = Take();
    EXPECT_TRUE(Has(j, "child.OnDisable"));
    root->GetSceneObject().SetActive(true);
    EXPECT_TRUE(child->IsActiveAndEnabled());
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
    Probe* a = Make("a");
    Ref<Probe> ref(a);
    Ref<SceneObject> objRef(&a->GetSceneObject());
    engine.Step(0.01f);
    Take();
    engine.Destroy(&a->GetSceneObject());
    EXPECT_TRUE(ref);  // still there until the frame ends
    engine.Step(0.01f);
    auto j = Take();
    // The frame after Destroy gives the object no Update, though it isn't removed until that frame
    // ends.
    EXPECT_FALSE(Has(j, "a.Update"));
    EXPECT_TRUE(Has(j, "a.OnDisable"));
    EXPECT_TRUE(Has(j, "a.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(engine.Find("a"), nullptr);
}

TEST_F(Lifecycle, DisablingStopsCallsNotRoutines) {
    Probe* a = Make("a");
    engine.Step(0.01f);
    int ticks = 0;
    // The counter goes in as a parameter because the coroutine keeps its parameters, while
    // captures would live in a temporary lambda that is gone after this statement.
    a->StartRoutine([](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    }(ticks));
    a->SetEnabled(false);
    Take();
    engine.Step(0.01f);
    EXPECT_FALSE(Has(Take(), "a.Update"));
    // One tick from StartRoutine, which runs the body up to its first co_await, and one from the
    // frame stepped while the behaviour was disabled.
    EXPECT_EQ(ticks, 2);
    a->GetSceneObject().SetActive(false);
    a->GetSceneObject().SetActive(true);
    engine.Step(0.01f);
    EXPECT_EQ(ticks, 2) << "deactivation stops routines for good";
}

TEST_F(Lifecycle, SceneReloadKeepsPersistentObjects) {
    int builds = 0;
    engine.RegisterScene("town", [&](Engine& e, std::string&) {
        ++builds;
        e.CreateObject("Town")->AddComponent<Probe>();
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("town"));
    auto* keeper = engine.CreateObject("Keeper");
    engine.DontDestroyOnLoad(keeper);
    Ref<SceneObject> town(engine.Find("Town"));
    // LoadScene only requests the load, which runs during the next Step; LoadSceneNow above does
    // it before returning.
    ASSERT_TRUE(engine.LoadScene("town"));
    engine.Step(0.01f);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(town);
    EXPECT_NE(engine.Find("Town"), nullptr);
    EXPECT_NE(engine.Find("Keeper"), nullptr);
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("nowhere", &error));
    EXPECT_NE(error.find("not registered"), std::string::npos);
    EXPECT_NE(engine.Find("Town"), nullptr) << "a failed load leaves the scene as it was";
}

TEST_F(Lifecycle, FindByNamePathAndType) {
    Probe* root = Make("Town");
    Probe* bank = Make("Bank", &root->GetTransform());
    Make("MoneyPile", &bank->GetTransform());
    EXPECT_EQ(engine.Find("Town/Bank/MoneyPile")->GetName(), "MoneyPile");
    // A bare name is found at any depth, here two levels below the root.
    EXPECT_EQ(engine.Find("MoneyPile")->GetTransform().Path(), "Town/Bank/MoneyPile");
    bank->GetSceneObject().SetActive(false);
    EXPECT_EQ(engine.Find("Town/Bank/MoneyPile"), nullptr);
    EXPECT_NE(engine.FindIncludingInactive("Town/Bank/MoneyPile"), nullptr);
    // Just the root is left: deactivating Bank also takes MoneyPile out of the active set.
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Probe>(true).size(), 3u);
}

// A walk over the scene's components may walk again inside its callback, and create or destroy
// roots as it goes: each walk visits the roots there were when it began, less those destroyed
// since, and the outer walk carries on where it was.
TEST_F(Lifecycle, ComponentWalksNestAndSurviveRootsChangingUnderThem) {
    for (const char* name : {"a", "b", "c"}) Make(name);
    std::vector<std::string> outer;
    std::vector<std::size_t> innerCounts;
    // Returning true carries the walk on, also for components that aren't probes.
    engine.ForEachComponent(false, [&](Component* c) {
        auto* p = dynamic_cast<Probe*>(c);
        if (!p) return true;
        outer.push_back(p->label);
        innerCounts.push_back(engine.FindObjectsOfType<Probe>().size());  // a walk inside a walk
        if (p->label == "a") Make("late");                             // a root added mid-walk
        if (p->label == "b") engine.Destroy(engine.Find("c"));          // a root destroyed mid-walk
        return true;
    });
    EXPECT_EQ(outer, (std::vector<std::string>{"a", "b"}));
    // At a the inner walk sees a, b and c, before "late" is made: 3. At b it sees "late" too, and
    // c is not yet destroyed: 4.
    EXPECT_EQ(innerCounts, (std::vector<std::size_t>{3, 4}));
    engine.Step(0.02f);
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 3u);  // a, b and late
    EXPECT_EQ(engine.Find("c"), nullptr);
}

TEST_F(Lifecycle, NamedDelayedInvocationCallsTheDeclaredOperation) {
    Probe* a = Make("a");
    a->Invoke("Nope", 0.1f);  // unknown operations are refused at once
    EXPECT_FALSE(a->IsInvoking());
    a->Invoke("SetEnabled", 0.1f);  // an operation with no fixed argument gets false
    EXPECT_TRUE(a->IsInvoking("SetEnabled"));
    for (int i = 0; i < 4; ++i) engine.Step(0.02f);  // 0.08 s
    EXPECT_TRUE(a->IsEnabled());
    // The fifth step, 5 x 0.02 s. The call switches the behaviour off, which is the visible sign
    // that it ran, and it is then no longer pending.
    engine.Step(0.02f);  // 0.1 s: due
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(a->IsInvoking());
}

TEST_F(Lifecycle, PostedWorkRunsAtTheStartOfTheNextFrameInOrder) {
    Make("a");
    engine.Step(0.02f);
    Take();
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) engine.MainThread().Post([i] { Journal().push_back("job" + std::to_string(i)); });
    });
    // Joined before the next frame, so the three jobs are queued, in order, ahead of "again".
    worker.join();
    EXPECT_TRUE(Take().empty()) << "nothing runs on the posting thread";
    // A job that posts again runs once a frame, not in a loop within one drain.
    std::function<void()> again = [&] {
        Journal().push_back("again");
        engine.MainThread().Post(again);
    };
    engine.MainThread().Post(again);
    engine.Step(0.02f);
    auto j = Take();
    ASSERT_GE(j.size(), 5u);
    // The jobs come before the frame's first lifecycle call, FixedUpdate.
    EXPECT_EQ((std::vector<std::string>(j.begin(), j.begin() + 5)),
              (std::vector<std::string>{"job0", "job1", "job2", "again", "a.FixedUpdate"}));
    engine.Step(0.02f);
    j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "again"), 1);
    // The job that "again" posted in this second frame is still waiting for a third.
    EXPECT_EQ(engine.MainThread().Pending(), 1u);
}

}  // namespace
}  // namespace gulch::test
