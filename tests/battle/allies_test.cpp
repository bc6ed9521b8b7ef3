// Allies, the sheriff's office that hires them and the stable that raises horses.
#include "battle_fixture.h"

#include "battle/ally_cowboy.h"
#include "battle/sheriff.h"
#include "battle/stable.h"
#include "battle/wave.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "platform/layout/layout_components.h"
#include "platform/layout/layout_system.h"
#include "platform/nav/nav_components.h"
#include "platform/nav/nav_system.h"
#include "platform/ui/slider.h"

#include <functional>
#include <type_traits>

namespace gulch::test {
namespace {

constexpr float kFrame = 1.f / 60;

// Distance on the ground only: height is dropped, so an agent's or marker's offset in y does not
// count against a halt-position tolerance.
float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// A walkable field with the player's cowboy, templates for both kinds of ally
// and a hay kind for the stable's pile.
class AlliesField : public Battlefield {
protected:
    // Prepares what the scene needs before it is built: BuildScene registers hayKind with the
    // pools, and the stable and office builders copy the template pointers set here.
    void InstallMore() override {
        nav::Install(engine);
        layout::Install(engine);
        cowboyTemplate = AllyTemplate<SimpleAlly>("AllyTemplate");
        horseTemplate = AllyTemplate<HorseAlly>("HorseTemplate");
        marker = engine.CreateTemplate("Marker");
        hayKind = engine.Assets().Create<PooledObjectSO>("HayItem");
        // A Money component serves as the hay bundle. Its type is set to Hay to match the type the
        // stable's pile is given, and AddHay later casts the pooled object to Collectible.
        auto* hay = engine.CreateTemplate("HayTemplate")->AddComponent<Money>();
        hay->_collectibleType = CollectibleType::Hay;
        hayKind->template_ = hay;
    }
    void BuildScene(Engine& e) override {
        pools->scriptablePooledObjectsBySO.push_back(hayKind);
        SceneObject* ground = e.CreateObject("Ground");
        ground->SetLayer(LayerMask::NameToLayer("Ground"));
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, and the field
        // reaches from -40 to 40 in x and z. Positions used in the tests have to stay inside that
        // square.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {80, 1, 80};
        e.CreateObject("Surface")->AddComponent<NavMeshSurface>();
        SceneObject* p = e.CreateObject("Player");
        p->SetTag("Player");
        p->SetLayer(LayerMask::NameToLayer("Player"));
        p->GetTransform().SetPosition({0, 0, -30});
        p->AddComponent<PlayerController>();
        p->AddComponent<Animator>();
        auto* view = p->AddComponent<FieldOfView>();
        view->delay = 0.2f;
        player = p->AddComponent<PlayerCowboy>();
        player->_FieldOfView = view;
        player->_collider = p->AddComponent<CapsuleCollider>();
        BuildMore(e);
    }
    // Hook for fixtures whose buildings belong to the scene. It runs last in BuildScene, once the
    // pools, the ground and the player are in place, so an override may call Office or Barn.
    virtual void BuildMore(Engine&) {}

    // Builds one template for either kind of ally. The body is 1.8 m high with its centre at 0.9,
    // so the feet are at the object's origin, and the view reaches 6 m, which sets how far an ally
    // must walk before an enemy is in sight.
    template <class T>
    T* AllyTemplate(const std::string& name) {
        SceneObject* t = engine.CreateTemplate(name);
        t->SetLayer(LayerMask::NameToLayer("Character"));
        auto* body = t->AddComponent<CapsuleCollider>();
        body->radius = 0.4f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        t->AddComponent<Animator>();
        auto* view = t->AddComponent<FieldOfView>();
        view->viewRadius = 6;
        view->targetMask = LayerMask::GetMask({"Character", "Player"});
        view->obstacleMask = LayerMask::GetMask({"Obstacle"});
        view->delay = 0.2f;
        auto* agent = t->AddComponent<NavMeshAgent>();
        agent->speed = 5;
        agent->radius = 0.4f;
        agent->stoppingDistance = 0.2f;
        agent->obstacleAvoidanceType = nav::AvoidanceQuality::Low;
        T* a = t->AddComponent<T>();
        a->stoppingThreshold.constantValue = 0.3f;  // slack for the crowd's nudges after arriving
        a->_FieldOfView = view;
        a->_collider = body;
        // The branch is compiled only for HorseAlly, which has a second animator on a child object
        // for the horse itself.
        if constexpr (std::is_same_v<T, HorseAlly>)
            a->HorseAnimator = engine.CreateTemplate("Horse", &t->GetTransform())->AddComponent<Animator>();
        return a;
    }

    // A layout of halt markers, three to a row, 2 m apart: wide enough for an
    // ally to pass between two standing ones on its way to the next row.
    Transform* Halts(SceneObject& building, Vec3 local) {
        SceneObject* o = engine.CreateObject("Halts", &building.GetTransform());
        o->GetTransform().SetLocalPosition(local);
        // The layout starts hidden. The office test later checks that the building has switched it
        // on, which would prove nothing if it were active from the start.
        o->SetActive(false);
        auto* grid = o->AddComponent<PileLayout>();
        grid->columns = 3;
        grid->rows = 100;
        grid->spacing = {2.f, 2.f};
        return &o->GetTransform();
    }
    Transform* Point(SceneObject& parent, const std::string& name, Vec3 local) {
        SceneObject* o = engine.CreateObject(name, &parent.GetTransform());
        o->GetTransform().SetLocalPosition(local);
        return &o->GetTransform();
    }

    // Everything the office reads, from the count to the door, is set between BeginBatch and
    // EndBatch, so the building is complete when the batch closes. Its halt markers lie 4 m in
    // front of it and its door 1 m.
    Sheriff* Office(int count, Vec3 at = {-10, 0, 0}) {
        engine.BeginBatch();
        SceneObject* o = engine.CreateObject("Sheriff");
        o->GetTransform().SetPosition(at);
        auto* s = o->AddComponent<Sheriff>();
        s->count = count;
        s->cowboysTemplate = cowboyTemplate;
        s->positionTemplate = &marker->GetTransform();
        s->positionLayout = Halts(*o, {0, 0, 4});
        s->spawnPosition = Point(*o, "Door", {0, 0, 1});
        engine.EndBatch();
        return s;
    }

    // Like Office, but with the eating place, the hay pile and the slider as well. The eating time
    // is 1 s, which the timing checks rely on. Hay is added only after the batch has closed; a
    // stable made with 0 hay gets its bundles later through AddHay.
    Stable* Barn(int count, int hay, Vec3 at = {10, 0, 0}) {
        engine.BeginBatch();
        SceneObject* o = engine.CreateObject("Stable");
        o->GetTransform().SetPosition(at);
        auto* s = o->AddComponent<Stable>();
        s->count = count;
        s->cowboysTemplate = horseTemplate;
        s->positionTemplate = &marker->GetTransform();
        s->positionLayout = Halts(*o, {0, 0, -6});
        s->spawnPosition = Point(*o, "Door", {0, 0, 1});
        s->eatingPosition = Point(*o, "Eating", {3, 0, 3});
        s->hayPosition = Point(*o, "Hay", {3, 0.5f, 4});
        s->behindPoint = Point(*o, "Behind", {-3, 0, -3});
        s->eatDuration = 1.f;
        SceneObject* bar = engine.CreateObject("EatingBar", &o->GetTransform());
        // The bar starts inactive, so a test can tell whether the stable shows it while a horse
        // eats and hides it afterwards.
        bar->SetActive(false);
        s->eatingSlider = bar->AddComponent<Slider>();
        SceneObject* pile = engine.CreateObject("HayPile", &o->GetTransform());
        pile->GetTransform().SetLocalPosition({5, 0, 5});
        auto* layout = pile->AddComponent<CollectibleLayout>();
        layout->_CollectibleType = CollectibleType::Hay;
        layout->maxCollectibles = 20;
        layout->collectibleLayout = &pile->GetTransform();
        s->_collectibleLayout = layout;
        engine.EndBatch();
        AddHay(*s, hay);
        return s;
    }
    // Takes bundles from the pool and puts them on the pile one by one. It needs hayKind to be
    // registered, and the pile is made for 20 bundles at most.
    void AddHay(Stable& s, int n) {
        for (int i = 0; i < n; ++i)
            s._collectibleLayout->AddItem(dynamic_cast<Collectible*>(pools->GetFromPool(Ref<PooledObjectSO>(hayKind))));
    }
    static int Hay(const Stable& s) { return int(s._collectibleLayout->_Collectibles.size()); }

    // Steps until `done` holds (false after `seconds`).
    bool Until(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each step and once more after the last, so a change made
        // by the final step still counts. A condition that already holds returns at once without a
        // step.
        for (int i = 0, n = int(seconds * 60); i < n; ++i) {
            if (done()) return true;
            engine.Step(kFrame);
        }
        return done();
    }

    PlayerCowboy* player = nullptr;
    SimpleAlly* cowboyTemplate = nullptr;
    HorseAlly* horseTemplate = nullptr;
    SceneObject* marker = nullptr;
    PooledObjectSO* hayKind = nullptr;
};

using Allies = AlliesField;

// Seconds, counted from the step after `start`, at which `size()` grew past each value.
std::vector<float> Growth(Engine& engine, const std::function<std::size_t()>& size, float seconds) {
    std::vector<float> at;
    float t = 0;
    for (int i = 0, n = int(seconds * 60); i < n; ++i) {
        engine.Step(kFrame);
        t += kFrame;
        while (at.size() < size()) at.push_back(t);
    }
    return at;
}

TEST_F(Allies, OfficeHiresUpToItsCountHalfASecondApartAndAnUpgradeAddsMore) {
    Sheriff* office = Office(3);
    // Its first frame is the next step, counted as 0.
    const auto hired = Growth(engine, [&] { return office->_AllyCowboys.size(); }, 4.f);
    ASSERT_EQ(hired.size(), 3u);
    // The expected times are 1.0, 1.5 and 2.0 s after the first frame. One frame is subtracted
    // because Growth already counts that first step as 1/60 s.
    for (std::size_t n = 0; n < 3; ++n) EXPECT_NEAR(hired[n] - kFrame, 1.f + 0.5f * n, 0.04f) << "ally " << n;
    ASSERT_EQ(office->haltPositions.size(), 3u);
    EXPECT_TRUE(office->positionLayout->GetSceneObject().ActiveSelf());
    Seconds(3);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_LT(Flat(office->_AllyCowboys[n]->GetTransform().Position(), office->haltPositions[n]->Position()), 0.5f)
            << "ally " << n << " at its own halt position";
    EXPECT_EQ(player->_ally.size(), 3u) << "every ally joined the player's line-up";

    office->UpgradeSheriff(2);
    // The waits of 0.9 s and then 0.2 s bracket the 1 s delay: no new marker just before it, both
    // new ones just after it, at 1.1 s.
    Seconds(0.9f);
    EXPECT_EQ(office->haltPositions.size(), 3u);
    Seconds(0.2f);
    EXPECT_EQ(office->haltPositions.size(), 5u) << "the markers come 1 s after the upgrade";
    EXPECT_EQ(office->_AllyCowboys.size(), 3u);
    // The clock restarts 1.1 s after the upgrade, so arrivals at 2.0 and 2.5 s read as 0.9 and
    // 1.4. Subtracting 3 from the unsigned size needs at least 3 allies, which the check above has
    // just confirmed.
    const auto more = Growth(engine, [&] { return office->_AllyCowboys.size() - 3; }, 3.f);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_NEAR(more[0], 0.9f, 0.05f) << "ally 4, 2 s after the upgrade";
    EXPECT_NEAR(more[1], 1.4f, 0.05f);
    EXPECT_EQ(office->haltPositions.size(), 5u);
}

TEST_F(Allies, UpgradesOfBothBuildingsTogetherReachBothCountsAndLeavePadFillsAlone) {
    Sheriff* office = Office(3);
    Stable* stable = Barn(1, 5);
    // At 1.2 s the first ally is out and the second, due at 1.5 s, is not, so the upgrades below
    // arrive in the middle of a spawning pass.
    Seconds(1.2f);
    ASSERT_EQ(office->_AllyCowboys.size(), 1u) << "the office's spawner is running";
    // Two pads replaying their upgrades in one frame, while another pad fills.
    bool fillDone = false;
    // This delayed call carries the ID of the pads' fill tweens and stands for a fill in progress.
    // It is only reached if neither upgrade kills tweens under that ID, and the steps below run
    // well past its 2 s.
    tween::Tween::DelayedCall(2.f, [&] { fillDone = true; }).SetId(TweenID::UnlockableSlider);
    office->UpgradeSheriff(2);
    stable->UpgradeSheriff(1);
    ASSERT_TRUE(Until([&] { return stable->_horseAllies.size() == 2 && office->_AllyCowboys.size() == 5; }, 15.f));
    Seconds(4);
    EXPECT_TRUE(fillDone);
    EXPECT_EQ(office->_AllyCowboys.size(), 5u);
    ASSERT_EQ(office->haltPositions.size(), 5u) << "the running spawner made the markers it needed";
    for (std::size_t n = 0; n < 5; ++n)
        EXPECT_LT(Flat(office->_AllyCowboys[n]->GetTransform().Position(), office->haltPositions[n]->Position()), 0.6f)
            << "ally " << n;
    EXPECT_EQ(stable->SpawnedCount(), 2);
}

TEST_F(Allies, HorsesEatOneBundleEachOneAfterTheOther) {
    Stable* stable = Barn(2, 0);
    // No hay: the first horse waits at the eating place and no other comes out.
    Seconds(6);
    ASSERT_EQ(stable->SpawnedCount(), 1);
    HorseAlly* first = nullptr;
    EXPECT_TRUE(stable->_horseAllies.empty());
    EXPECT_FALSE(stable->eatingSlider->GetSceneObject().ActiveSelf());

    AddHay(*stable, 3);
    // The value -1 marks a moment not yet seen, so fed and secondOut each keep the first frame on
    // which their condition held. The loop ends as soon as both horses are fed, or after 12 s.
    float t = 0, fed = -1, secondOut = -1;
    bool sliderSeenHalf = false;
    for (int i = 0; i < 60 * 12 && stable->_horseAllies.size() < 2; ++i) {
        engine.Step(kFrame);
        t += kFrame;
        const float v = stable->eatingSlider->Value();
        // Over 1 s the value moves by about 0.017 a frame, so a steady fill spends about six
        // frames between 0.45 and 0.55. A slider that jumped from empty to full would miss the
        // window.
        if (stable->eatingSlider->GetSceneObject().ActiveSelf() && v > 0.45f && v < 0.55f) sliderSeenHalf = true;
        if (fed < 0 && stable->_horseAllies.size() == 1) {
            fed = t;
            first = stable->_horseAllies[0].Get();
            EXPECT_EQ(Hay(*stable), 2) << "the first horse ate exactly one bundle";
            EXPECT_FALSE(first->HorseAnimator->GetBool(AnimatorParams::HorseEat)) << "done eating";
        }
        if (secondOut < 0 && stable->SpawnedCount() == 2) secondOut = t;
    }
    ASSERT_GT(fed, 0);
    ASSERT_GT(secondOut, 0);
    // The bundle jumps for 0.5 s and is eaten in eatDuration (1 s).
    EXPECT_NEAR(fed, 1.5f, 0.05f);
    EXPECT_NEAR(secondOut - fed, 0.5f, 0.04f);
    EXPECT_TRUE(sliderSeenHalf) << "the slider fills linearly";
    ASSERT_EQ(stable->_horseAllies.size(), 2u);
    EXPECT_EQ(Hay(*stable), 1) << "two horses, two bundles";
    EXPECT_FALSE(stable->eatingSlider->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(stable->eatingSlider->Value(), 0.f);

    // A fed horse runs on its way and stops running at its halt position.
    HorseAlly* second = stable->_horseAllies[1].Get();
    // The loop above ended on the frame the second horse was fed, so 0.3 s later it is still on
    // its way to its halt position. The longer wait after this lets both arrive.
    Seconds(0.3f);
    EXPECT_TRUE(second->HorseAnimator->GetBool(AnimatorParams::HorseRun));
    Seconds(8);
    for (auto* h : {first, second}) EXPECT_FALSE(h->HorseAnimator->GetBool(AnimatorParams::HorseRun));
    EXPECT_LT(Flat(first->GetTransform().Position(), stable->positionLayout->GetChild(0)->Position()), 0.5f);
    EXPECT_LT(Flat(second->GetTransform().Position(), stable->positionLayout->GetChild(1)->Position()), 0.5f);
    EXPECT_EQ(stable->SpawnedCount(), 2);
}

// Passes are started at once, at 0.1 s and at about 1.7 s, and an upgrade of 0 starts work without
// raising the count. The hay is a second witness: 8 bundles less one per horse leaves 6, so an
// extra fed horse would show there too.
TEST_F(Allies, OverlappingPassesNeverLetOutMoreHorsesThanTheCount) {
    Stable* stable = Barn(2, 8);
    Seconds(0.1f);
    stable->SpawnPosition();
    stable->UpgradeSheriff(0);
    Seconds(1.6f);
    stable->SpawnPosition();
    Seconds(12);
    EXPECT_EQ(stable->SpawnedCount(), 2);
    EXPECT_EQ(stable->_horseAllies.size(), 2u);
    EXPECT_EQ(Hay(*stable), 6);
}

// The stable is part of the scene, so every load builds it again.
class ReloadedStable : public AlliesField {
protected:
    // Runs on every scene load and reassigns the pointer, so the test body reads the building of
    // the current load. The pile starts empty, and the test adds hay once the load is done.
    void BuildMore(Engine&) override { stable = Barn(2, 0); }
    Stable* stable = nullptr;
};

TEST_F(ReloadedStable, HaltPositionsStayOnTheMarkersAfterReloads) {
    // The tally is static and outlives a scene load, so only its growth is compared: four loads of
    // two horses give 8.
    const int tallyBefore = GameController::horsePosition;
    for (int load = 0; load < 4; ++load) {
        // The first round uses the scene the fixture has already loaded; only the other three load
        // it again.
        if (load > 0) {
            ASSERT_TRUE(engine.LoadSceneNow("field"));
        }
        AddHay(*stable, 4);
        ASSERT_EQ(Hay(*stable), 4);
        ASSERT_TRUE(Until([&] { return stable->_horseAllies.size() == 2; }, 15.f)) << "load " << load;
        Seconds(6);
        Transform* layout = stable->positionLayout.Get();
        // By the last load the tally has grown by 6 before its first horse is fed, yet that load
        // has just two markers. Horse 0 must still stand on marker 0 and horse 1 on marker 1, so
        // the place has to follow from this load's horses and not from the running tally.
        ASSERT_EQ(layout->ChildCount(), 2) << "load " << load;
        for (int n = 0; n < 2; ++n)
            EXPECT_LT(Flat(stable->_horseAllies[std::size_t(n)]->GetTransform().Position(), layout->GetChild(n)->Position()),
                      0.5f)
                << "load " << load << ", horse " << n;
    }
    EXPECT_EQ(GameController::horsePosition - tallyBefore, 8) << "the tally counts every fed horse";
}


// A chasing field: allies in the battle and waves of standing enemies that do
// not shoot back.
class Chase : public AlliesField {
protected:
    // Copies the template that matches T and switches the copy on. Both pointers are cast to
    // AllyCowboy because the two arms of the conditional need a common type.
    template <class T>
    T* Ally(Vec3 at) {
        SceneObject* copy = engine.Instantiate((std::is_same_v<T, HorseAlly> ? static_cast<AllyCowboy*>(horseTemplate)
                                                                             : static_cast<AllyCowboy*>(cowboyTemplate))
                                                   ->GetSceneObject(),
                                               at, QuatFromEuler(Vec3(0.f)));
        copy->SetActive(true);
        return copy->GetComponent<T>();
    }
    // The enemies are named by their index in the wave, such as First_0 and First_1, since the
    // size is read before the new one is added. They carry no gun, so the allies survive while a
    // test watches whom they chase.
    Wave* AddWave(const std::string& name, std::initializer_list<Vec3> at) {
        auto* w = engine.CreateObject(name)->AddComponent<Wave>();
        for (Vec3 p : at)
            w->enemies.emplace_back(&Spawn<EnemyCowboy>(name + "_" + std::to_string(w->enemies.size()), Team::Enemy, p,
                                                        Gun::None, 6.f)
                                         ->GetTransform());
        return w;
    }
    static Vec3 Destination(const AllyCowboy& a) { return a.Agent->destination(); }
};

TEST_F(Chase, AlliesChaseOnlyTheFirstLiveWaveAndPickAgainWhenTheirTargetDies) {
    // The first wave is far to the north; the second, nearer, behind the ally.
    Wave* first = AddWave("First", {{-3, 0, 14}, {3, 0, 14}});
    Wave* second = AddWave("Second", {{0, 0, -10}});
    // The order of this list is what the test is about. The first wave's enemies are about 14.3 m
    // from the ally and the second's only 10 m, so choosing by distance alone would pick the wrong
    // wave.
    battle->_Waves = {first, second};
    auto* ally = Ally<SimpleAlly>({0, 0, 0});
    ally->isBattle = true;
    auto near = [&](const Wave& w) {
        for (const auto& e : w.enemies)
            if (Flat(Destination(*ally), e->Position()) < 0.5f) return true;
        return false;
    };
    Transform* engaged = nullptr;
    // The ally has to cover about 8.3 m before an enemy is within its 6 m view, some 1.7 s at 5
    // m/s, so 6 s leaves ample room. On every frame it is chasing, its destination must lie in the
    // first wave.
    for (int i = 0; i < 60 * 6 && !engaged; ++i) {
        engine.Step(kFrame);
        // Taking aim stops it on the spot; the chase flag goes at the next physics step.
        if ((engaged = ally->target.Get())) break;
        if (ally->chaseTarget) {
            ASSERT_TRUE(near(*first)) << "frame " << i;
            ASSERT_FALSE(near(*second));
        }
    }
    Seconds(0.05f);
    ASSERT_NE(engaged, nullptr) << "it walked up to the first wave and took aim";
    EXPECT_FALSE(ally->chaseTarget);
    EXPECT_TRUE(ally->Agent->isStopped);

    // Its target dies: the chase flag goes, and the next physics step walks to the survivor.
    engaged->GetSceneObject().GetComponent<Cowboy>()->TakeDamage(1000);
    ally->CowboyDeathCallback(Ref<Transform>(engaged));
    EXPECT_FALSE(ally->chaseTarget);
    EXPECT_EQ(ally->target.Get(), nullptr);
    Seconds(0.05f);
    ASSERT_TRUE(ally->chaseTarget);
    const Transform* survivor = first->enemies[0].Get() == engaged ? first->enemies[1].Get() : first->enemies[0].Get();
    EXPECT_LT(Flat(Destination(*ally), survivor->Position()), 0.5f);

    // Once the first wave has no living enemy, the second is chased.
    survivor->GetSceneObject().GetComponent<Cowboy>()->TakeDamage(1000);
    Seconds(0.6f);
    EXPECT_TRUE(near(*second));
}

TEST_F(Chase, WithNoWaveAnAllyStandsStillAndAHorseRunsAgainOnceAWaveJoins) {
    auto* horse = Ally<HorseAlly>({0, 0, 0});
    auto* deputy = Ally<SimpleAlly>({3, 0, 0});
    horse->isBattle = deputy->isBattle = true;
    // The capture starts before the first step with the battle flags set, so a message logged on
    // that very step is caught.
    LogCapture log;
    Seconds(0.5f);
    EXPECT_TRUE(log.Contains("klasjhfklsdhfjklhs"));
    for (AllyCowboy* a : {static_cast<AllyCowboy*>(horse), static_cast<AllyCowboy*>(deputy)}) {
        EXPECT_FALSE(a->chaseTarget);
        EXPECT_TRUE(a->Agent->isStopped);
    }
    EXPECT_TRUE(horse->isWaveComplete);
    EXPECT_FALSE(horse->HorseAnimator->GetBool(AnimatorParams::HorseRun));
    EXPECT_LT(Flat(horse->GetTransform().Position(), {0, 0, 0}), 0.05f);

    // A wave joins after the gap: the horse chases and runs again.
    battle->_Waves = {AddWave("Late", {{0, 0, 25}})};
    Seconds(0.3f);
    EXPECT_TRUE(horse->chaseTarget);
    EXPECT_FALSE(horse->isWaveComplete) << "a new chase clears the flag";
    EXPECT_TRUE(horse->HorseAnimator->GetBool(AnimatorParams::HorseRun));
    EXPECT_GT(horse->GetTransform().Position().z, 0.3f);
}

}  // namespace
}  // namespace gulch::test
