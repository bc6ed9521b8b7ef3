/*
 * Checks the behaviours that other code reaches through static accessors: singletons, the Manager
 * registry and TemplateManager, along with the components that lean on them. Most tests register a
 * scene, load it and then read the accessors, because Manager fills its slots in its creation step
 * during the load. The quit flag, the log switch and the save settings live outside any engine, so
 * they have to be put back after a test changes them. Small behaviours declared at the top record
 * what reaches them.
 */
#include "frame/animation_events.h"
#include "frame/billboard_fx.h"
#include "frame/cached_animator.h"
#include "frame/constants.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "frame/singleton.h"
#include "frame/template_manager.h"
#include "platform/layout/layout_system.h"
#include "platform/save/save_store.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace gulch::test {

// A minimal singleton that counts its creation steps through OnAwake, the hook Singleton leaves to
// its subclasses.
class Solo : public Singleton<Solo> {
    GULCH_OBJECT(Solo, Singleton<Solo>)
public:
    int awakenings = 0;
    void OnAwake() override { ++awakenings; }
};
GULCH_DEFINE(Solo) {}

// Stands in for the camera rig: the registry finds main behaviours by declared type name.
class CameraFollow : public Behaviour {
    GULCH_OBJECT(CameraFollow, Behaviour)
};
GULCH_DEFINE(CameraFollow) {}

class Counter : public Behaviour {
    GULCH_OBJECT(Counter, Behaviour)
public:
    int calls = 0;
    void Hit() { ++calls; }
};
// Registering the method under a name is what lets an animation event call it from text, without
// knowing the type.
GULCH_DEFINE(Counter) { t.Op("Hit", &Counter::Hit); }

class RigReader : public Behaviour {
    GULCH_OBJECT(RigReader, Behaviour)
public:
    bool sawRig = false;
    // Reads the registry during its own creation step, so the result shows whether Manager had
    // already run by then.
    void Awake() override { sawRig = Manager::Find(Manager::Main::CameraFollow) != nullptr; }
};
GULCH_DEFINE(RigReader) {}

namespace {

// The texts are compared whole, so the type name and the count are part of the contract. The 3
// stands for the three instances the test creates.
constexpr const char* kManyMessage =
    "[Singleton<gulch::test::Solo>] There should never be more than one Singleton of type gulch::test::Solo in the "
    "scene, but 3 were found. The first instance found will be used, and all others will be destroyed.";
constexpr const char* kNoneMessage =
    "[Singleton<gulch::test::Solo>] An instance is needed in the scene and no existing instances were found, so a "
    "new instance will be created.";
constexpr const char* kQuitMessage =
    "[Singleton<gulch::test::Solo>] Instance will not be returned because the application is quitting.";

class Registry : public ::testing::Test {
protected:
    void SetUp() override { Singleton<>::Quitting = false; }
    void TearDown() override {
        // Both settings are static. Left as they are, a quit flag would make every later singleton
        // read give null, and a disabled log would leave later captures empty.
        Singleton<>::Quitting = false;
        log::SetEnabled(true);
    }
    Engine engine;
};

TEST_F(Registry, SingletonKeepsTheFirstOfSeveralAndDestroysTheRest) {
    std::vector<Solo*> solos;
    for (const char* name : {"a", "b", "c"}) solos.push_back(engine.CreateObject(name)->AddComponent<Solo>());
    // These references turn empty when their target dies, so they can be tested safely after the
    // step, unlike the raw pointers in the vector.
    Ref<Solo> second(solos[1]), third(solos[2]);
    LogCapture logs;
    EXPECT_EQ(Solo::Instance(), solos[0]);
    ASSERT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(logs.Lines()[0].text, kManyMessage);
    EXPECT_EQ(logs.Lines()[0].level, LogLevel::Info);
    // The extra components are gone once this step has run, which is why they are checked after it
    // and not right after the read.
    engine.Step(0.02f);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_NE(engine.Find("b"), nullptr) << "only the extra components go, not their objects";
    logs.Clear();
    // A second read must return the remembered instance without searching or logging again.
    EXPECT_EQ(Solo::Instance(), solos[0]);
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(Registry, SingletonCreatesItsObjectWhenNoneIsInTheScene) {
    LogCapture logs;
    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(logs.Lines()[0].text, kNoneMessage);
    EXPECT_EQ(made->GetSceneObject().GetName(), "(Singleton)gulch::test::Solo");
    EXPECT_EQ(made->awakenings, 1) << "the new behaviour's creation step ran at once";
    // The new instance is fully set up by the time it is returned, including the transform it
    // caches for itself.
    EXPECT_EQ(made->CachedTransform.Get(), &made->GetTransform());
    logs.Clear();
    EXPECT_EQ(Solo::Instance(), made);
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(Registry, SingletonHandsOutNothingAfterTheQuitNotice) {
    Solo* solo = engine.CreateObject("s")->AddComponent<Solo>();
    // Reading once before the notice leaves an instance remembered. The null afterwards then shows
    // that the quit flag is checked ahead of it.
    ASSERT_EQ(Solo::Instance(), solo);
    engine.SendApplicationQuit();
    EXPECT_TRUE(Singleton<>::Quitting);
    LogCapture logs;
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(Solo::Instance(), nullptr);
    // The refusal is logged on every read, not just on the first.
    EXPECT_EQ(logs.Count(kQuitMessage), 2);
}

TEST_F(Registry, TheQuitNoticeSetsTheFlagWithoutAnEnabledSingleton) {
    for (bool withDisabledOne : {false, true}) {
        Singleton<>::Quitting = false;
        Engine quitting;
        // A disabled behaviour can't be relied on to receive the notice, so the flag has to be set
        // by something other than an enabled singleton.
        if (withDisabledOne) quitting.CreateObject("s")->AddComponent<Solo>()->SetEnabled(false);
        quitting.SendApplicationQuit();
        EXPECT_TRUE(Singleton<>::Quitting) << (withDisabledOne ? "a disabled singleton" : "no singleton at all");
    }
}

TEST_F(Registry, SingletonSurvivesASceneLoadOnlyWhenAskedTo) {
    bool keep = true;
    engine.RegisterScene("town", [&](Engine& e, std::string&) {
        // Only the first load creates the singleton. After the second, the scene builder has added
        // none, so an instance that is still there must have been carried over.
        if (!keep) return true;
        e.CreateObject("Solo")->AddComponent<Solo>()->dontDestroyOnLoad = true;
        keep = false;
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("town"));
    Solo* kept = Solo::Instance();
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(engine.LoadSceneNow("town"));
    EXPECT_EQ(Solo::Instance(), kept);

    // Without the flag the instance dies with its scene and the next read searches again.
    Singleton<Solo>* plain = engine.CreateObject("Plain")->AddComponent<Solo>();
    // The remembered instance dies here, so the next read has to search and finds the plain one.
    engine.DestroyImmediate(&kept->GetSceneObject());
    EXPECT_EQ(Solo::Instance(), plain);
    // The plain instance goes away with the load and the builder adds nothing, so the following
    // read creates a new one and says so in the log.
    ASSERT_TRUE(engine.LoadSceneNow("town"));
    LogCapture logs;
    EXPECT_NE(Solo::Instance(), nullptr);
    EXPECT_TRUE(logs.Contains("no existing instances were found"));
    EXPECT_NE(Solo::StaticType().FindField("dontDestroyOnLoad"), nullptr);
    // The base type's registered name leaves out the namespace, unlike the type names in the log
    // messages above.
    EXPECT_EQ(Solo::StaticType().Base()->Name(), "Singleton<Solo>");
}

// The game's root object: the registry, a pool manager among its children, and a
// camera rig and a second pool manager elsewhere in the scene.
void BuildGameScene(Engine& e, bool logEnabled) {
    SceneObject* root = e.CreateObject("Game");
    // The flag is set after the component is added, yet still counts, because creation steps wait
    // until the scene builder has returned.
    root->AddComponent<Manager>()->logEnabled = logEnabled;
    e.CreateObject("Pools", &root->GetTransform())->AddComponent<PoolManager>();
    // This one lies outside the registry's object, so choosing it would show a search of the whole
    // scene instead of the children.
    e.CreateObject("StrayPools")->AddComponent<PoolManager>();
    e.CreateObject("Rig")->AddComponent<CameraFollow>();
}

TEST_F(Registry, ManagerPublishesMainBehavioursAndSetsUpTheFrame) {
    engine.RegisterScene("game", [](Engine& e, std::string&) {
        BuildGameScene(e, true);
        return true;
    });
    save::Settings scrambled = save::DefaultStore().GetSettings();
    // Encryption is switched on first so that the load has something to undo. The folder is a
    // setting the registry must leave alone.
    scrambled.encrypt = true;
    scrambled.folder = "/tmp/gulch-frame-test";
    save::DefaultStore().SetSettings(scrambled);

    ASSERT_TRUE(engine.LoadSceneNow("game"));
    EXPECT_EQ(engine.GetTime().targetFrameRate, 60);
    EXPECT_EQ(Manager::extension, ".json");
    EXPECT_FALSE(save::DefaultStore().GetSettings().encrypt);
    EXPECT_EQ(save::DefaultStore().GetSettings().format, save::Format::Json);
    EXPECT_EQ(save::DefaultStore().GetSettings().folder, "/tmp/gulch-frame-test") << "other defaults stay";
    ASSERT_NE(Manager::PoolManager(), nullptr);
    EXPECT_EQ(Manager::PoolManager()->GetName(), "Pools") << "among the registry's children only";
    ASSERT_NE(Manager::Find(Manager::Main::CameraFollow), nullptr);
    EXPECT_EQ(Manager::Find(Manager::Main::CameraFollow)->GetName(), "Rig") << "anywhere in the scene";
    EXPECT_EQ(Manager::CameraFollow<CameraFollow>(), Manager::Find(Manager::Main::CameraFollow));
    // The typed accessor checks the type of what is in the slot, so asking for the wrong one gives
    // null and not a wrongly cast pointer.
    EXPECT_EQ(Manager::CameraFollow<Counter>(), nullptr) << "a slot read as another type is empty";
    EXPECT_EQ(Manager::Find(Manager::Main::GameController), nullptr) << "missing: empty, nothing reported";

    // A reload builds a new registry, which sets everything again.
    Ref<Behaviour> oldPools(Manager::PoolManager());
    // Both values are moved away from what the registry sets, so finding them restored proves the
    // new registry ran its setup again.
    engine.GetTime().targetFrameRate = 30;
    Manager::extension = ".txt";
    // Unlike LoadSceneNow, this only requests the load, and the step that follows carries it out.
    ASSERT_TRUE(engine.LoadScene("game"));
    engine.Step(0.02f);
    EXPECT_EQ(engine.SceneLoadCount(), 2u);
    EXPECT_EQ(engine.GetTime().targetFrameRate, 60);
    EXPECT_EQ(Manager::extension, ".json");
    EXPECT_FALSE(oldPools);
    ASSERT_NE(Manager::PoolManager(), nullptr);
    EXPECT_EQ(Manager::PoolManager()->GetName(), "Pools");
    // The default store is shared by the whole process, so the settings are returned to their
    // defaults for later tests.
    save::DefaultStore().SetSettings({});
}

TEST_F(Registry, UpdateLayoutArrangesAtOnce) {
    // With the layout system every layout's pass is brought forward; without
    // it the registry's own layout is all there is to arrange.
    for (bool withSystem : {false, true}) {
        Engine e;
        if (withSystem) layout::Install(e);
        PileLayout* stray = nullptr;
        PileLayout* pile = nullptr;
        // The stray pile is created first but lies outside the registry's object, so creation
        // order can't explain why the other one is picked.
        e.RegisterScene("game", [&](Engine& en, std::string&) {
            BuildGameScene(en, true);
            stray = en.CreateObject("StrayPile")->AddComponent<PileLayout>();
            pile = en.CreateObject("Pile", &en.Find("Game")->GetTransform())->AddComponent<PileLayout>();
            for (PileLayout* p : {stray, pile}) {
                p->columns = 2;
                p->spacing = Vec2(1.f);
                for (const char* item : {"a", "b"}) en.CreateObject(item, &p->GetTransform());
            }
            return true;
        });
        ASSERT_TRUE(e.LoadSceneNow("game"));
        ASSERT_EQ(Manager::Layout(), pile) << "the first layout among the registry's children";
        // The second item of each pile is pushed out of place, so only a fresh arrangement can
        // bring it back. With two columns and a spacing of 1 it belongs at (1, 0, 0).
        for (PileLayout* p : {stray, pile}) p->GetTransform().GetChild(1)->SetLocalPosition(Vec3(9.f));
        Manager::SetLayoutRefresher(nullptr);
        Manager::UpdateLayout();  // no engine step in between
        EXPECT_EQ(pile->GetTransform().GetChild(1)->LocalPosition(), Vec3(1, 0, 0)) << withSystem;
        // The stray pile tells the two paths apart: it returns to its place with the layout system
        // and stays at 9 without it.
        EXPECT_EQ(stray->GetTransform().GetChild(1)->LocalPosition(), withSystem ? Vec3(1, 0, 0) : Vec3(9.f))
            << withSystem;
    }
}

TEST_F(Registry, ManagerRunsBeforeEveryOtherCreationStep) {
    // Created before the registry, a default-order behaviour still finds the accessors filled.
    engine.RegisterScene("game", [](Engine& e, std::string&) {
        // Created ahead of the registry, so plain creation order would run its Awake first and
        // find the slot empty.
        e.CreateObject("Early")->AddComponent<RigReader>();
        BuildGameScene(e, true);
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    EXPECT_TRUE(engine.FindObjectOfType<RigReader>()->sawRig);
}

TEST_F(Registry, LogDisabledByTheRegistrySilencesEveryLine) {
    engine.RegisterScene("game", [](Engine& e, std::string&) {
        BuildGameScene(e, false);
        return true;
    });
    // Capturing starts before the load, so lines written while the scene is being set up count as
    // well.
    LogCapture logs;
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    // The calls from here on each reach the log by a different route: a singleton, a component's
    // error and a direct warning. None of them may get through.
    Solo::Instance();                  // would log its "instance is needed" line
    AnimationEvents* events = engine.CreateObject("e")->AddComponent<AnimationEvents>();
    events->InvokeEventByIndex(3);     // would log an error
    log::Warning("{}", "any part");
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(Registry, BillboardFacesThePointAboveTheCameraRig) {
    engine.RegisterScene("game", [](Engine& e, std::string&) {
        BuildGameScene(e, true);
        auto* board = e.CreateObject("Board")->AddComponent<BillboardFX>();
        board->offset = Vec3(0, 2, 0);
        board->GetTransform().SetPosition(Vec3(1, 0, 1));
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    // The rig is moved after the load, so the board has to follow its current position during the
    // step and not one remembered at creation.
    engine.Find("Rig")->GetTransform().SetPosition(Vec3(1, 0, 5));
    engine.Step(0.02f);
    Vec3 forward = engine.Find("Board")->GetTransform().Forward();
    // The offset is added to the rig's position, which gives the point (1, 2, 5). From the board
    // at (1, 0, 1) that is (0, 2, 4) before normalising.
    Vec3 expected = glm::normalize(Vec3(1, 2, 5) - Vec3(1, 0, 1));
    EXPECT_NEAR(glm::distance(forward, expected), 0.f, 1e-4f);
}

TEST_F(Registry, AnimationEventsInvokeTheListAtTheIndex) {
    SceneObject* o = engine.CreateObject("Cowboy");
    auto* counter = o->AddComponent<Counter>();
    auto* events = o->AddComponent<AnimationEvents>();
    events->callbackLists.resize(2);
    // Only the list at index 1 has an entry, so the call with index 0 must do nothing, while the
    // one with index 1 reaches Hit.
    events->callbackLists[1].entries.push_back({Ref<Object>(counter), "Hit", {}, false});
    events->InvokeEventByIndex(0);
    EXPECT_EQ(counter->calls, 0);
    ASSERT_NE(AnimationEvents::StaticType().FindOp("InvokeEventByIndex"), nullptr);
    // The second call goes through the registered operation with an integer argument, so it covers
    // the lookup by name as well as the method itself.
    reflect::Arg one;
    one.kind = reflect::Arg::Kind::Int;
    one.i = 1;
    AnimationEvents::StaticType().FindOp("InvokeEventByIndex")->invoke(static_cast<Object*>(events), one);
    EXPECT_EQ(counter->calls, 1);
    LogCapture logs;
    // With two lists, 2 is the first index out of range. It must call nothing and log one line.
    events->InvokeEventByIndex(2);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(logs.Lines().size(), 1u);
}

class Rider : public CachedAnimator {
    GULCH_OBJECT(Rider, CachedAnimator)
};
GULCH_DEFINE(Rider) {}

TEST_F(Registry, CachedAnimatorForwardsToTheAnimatorBelowIt) {
    SceneObject* o = engine.CreateObject("Rider");
    // The model and its animator are created before the Rider component, so they are already there
    // to be found when the component is added.
    engine.CreateObject("Model", &o->GetTransform())->AddComponent<Animator>();
    auto* rider = o->AddComponent<Rider>();
    ASSERT_TRUE(rider->Anim);
    rider->PlayAnim(AnimatorParams::Movement, 2.f);
    rider->PlayAnim(AnimatorParams::Cutting, true);
    rider->PlayAnim(AnimatorParams::Wave, 3);
    // Reading the value back by hash from the animator itself shows that the enum entry maps to
    // the parameter of that name.
    EXPECT_EQ(rider->Anim->GetFloat(Animator::StringToHash("Movement")), 2.f);
    EXPECT_TRUE(rider->GetBool(AnimatorParams::Cutting));
    EXPECT_EQ(rider->GetInteger(AnimatorParams::Wave), 3);

    auto* lonely = engine.CreateObject("Lonely")->AddComponent<Rider>();
    LogCapture logs;
    // Two calls on a rider without an animator produce one line between them, and the read falls
    // back to zero.
    lonely->PlayAnim(AnimatorParams::Movement, 1.f);
    EXPECT_EQ(lonely->GetFloat(AnimatorParams::Movement), 0.f);
    EXPECT_EQ(logs.Lines().size(), 1u) << "a missing animator is reported once, not every frame";
}

TEST_F(Registry, TemplateManagerInstanceIsTheLastCreated) {
    engine.CreateObject("t1")->AddComponent<TemplateManager>();
    auto* second = engine.CreateObject("t2")->AddComponent<TemplateManager>();
    // Each new manager replaces the one before it, the reverse of Singleton, which keeps the first
    // it finds.
    EXPECT_EQ(TemplateManager::Instance(), second);
}

}  // namespace
}  // namespace gulch::test
