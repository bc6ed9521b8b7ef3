/*
 * Builds a fresh engine for each test, loads a one-off scene into it and offers helpers that add
 * fighters, walls and trees. SetUp installs the systems, creates the shared assets and then loads
 * the scene, whose callback makes the pools and the battle controller and ends with the BuildScene
 * hook. Spawned cowboys and the death log meet on one death channel, while bullets read damage and
 * speed from shared assets. Tests move time forward by stepping the engine, directly or through
 * Seconds.
 */
#pragma once
// A small headless battlefield: the registry with its pools (bullets, shells,
// one goods kind), the battle's death channel, and helpers that place
// cowboys, walls and resources the way the scenes do.
#include "battle/battle_controller.h"
#include "battle/bullet.h"
#include "battle/cowboy.h"
#include "battle/field_of_view.h"
#include "battle/pistol.h"
#include "battle/player_cowboy.h"
#include "battle/shotgun.h"
#include "frame/constants.h"
#include "frame/events.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "frame/singleton.h"
#include "frame/variables.h"
#include "flow/game_controller.h"
#include "platform/device/data_folder.h"
#include "platform/sdk/services.h"
#include "goods/resource.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_scene_system.h"
#include "platform/core/random.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/trail_renderer.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween_system.h"
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace gulch::test {

// A goods item that only marks where it was dropped.
class DroppedItem : public PooledObject {
    // The matching GULCH_DEFINE is in fixture_types.cpp, once for all the test files that include
    // this header.
    GULCH_OBJECT(DroppedItem, PooledObject)
public:
    void OnObjectSpawn() override { GetSceneObject().SetActive(true); }
    void OnObjectRelease() override { GetSceneObject().SetActive(false); }
    void Release() override { PoolManager::Instance()->ReturnToPoolByName(this); }
};

// Counts a result channel's raises and remembers the last result.
class ResultLog : public IGameEventListener<bool> {
public:
    int losses = 0, wins = 0;
    // The conditional picks one of the two counters itself, not a copy, so the increment lands on
    // wins for true and on losses for false.
    void OnEventRaised(bool isWin) override { (isWin ? wins : losses)++; }
};

class Battlefield : public ::testing::Test {
protected:
    void SetUp() override {
        // This flag is static and outlives a fixture, so it is cleared here in case an earlier
        // test left it set.
        Singleton<>::Quitting = false;
        random::Seed(11);
        device::SetDataFolder((std::filesystem::temp_directory_path() / "gulch-test-battle").string());
        haptics = &sdk::Install(engine).haptics;
        input::Install(engine);
        physics::Install(engine);
        tween::Install(engine);
        anim::Install(engine);
        audio::Install(engine, audio::Backend::Null);
        // Runs from SetUp, not from a constructor, so an override in a derived fixture is the one
        // called.
        InstallMore();
        death = engine.Assets().Create<TransformEvent>("CowboyDeath");
        resultChannel = engine.Assets().Create<BoolEvent>("Result");
        resultChannel->RegisterListener(&results);
        damage = engine.Assets().Create<FloatVariable>("BulletDamage");
        // A quarter of the 100 health that the combatants tests use up with hits of 60 and 40.
        damage->value = 25;
        speed = engine.Assets().Create<FloatVariable>("BulletSpeed");
        speed->value = 40;
        // Has to follow the creation of damage and speed: BulletKind copies both pointers into the
        // bullet template, and any earlier they would still be null.
        bulletKind = BulletKind();
        itemKind = engine.Assets().Create<PooledObjectSO>("WoodItem");
        itemKind->template_ = engine.CreateTemplate("WoodItemTemplate")->AddComponent<DroppedItem>();
        auto* shellTemplate = engine.CreateTemplate("Shell")->AddComponent<ParticleSystem>();
        shellTemplate->preset = ParticleSystem::Preset::Shells;
        // The callback runs when LoadSceneNow is called below, so the assets it reads through this
        // must exist by then.
        engine.RegisterScene("field", [this, shellTemplate](Engine& e, std::string&) {
            auto* root = e.CreateObject("Game");
            root->AddComponent<Manager>();
            pools = e.CreateObject("Pools", &root->GetTransform())->AddComponent<PoolManager>();
            pools->scriptablePooledObjects = {bulletKind};
            pools->scriptablePooledObjectsBySO = {itemKind};
            pools->bulletShellTemplate = shellTemplate;
            battle = e.CreateObject("Battle", &root->GetTransform())->AddComponent<BattleController>();
            battle->CowboyDeath = death;
            // The controller reports on this channel, which is how the results member comes to
            // count wins and losses.
            e.CreateObject("GameController", &root->GetTransform())->AddComponent<GameController>()->onResult =
                resultChannel;
            // Comes last so that an override can already use pools, battle and the Game object.
            BuildScene(e);
            return true;
        });
        EXPECT_TRUE(engine.LoadSceneNow("field"));
        // Starts the log empty even if a BuildScene override called CountDeaths and someone died
        // during the load.
        deaths.clear();
    }

    // More of the scene, made with it (the registry finds what is here).
    virtual void BuildScene(Engine&) {}
    // More engine systems, installed before the scene loads.
    virtual void InstallMore() {}

    PooledObjectSO* BulletKind() {
        auto* so = engine.Assets().Create<PooledObjectSO>("SimpleBullet");
        SceneObject* t = engine.CreateTemplate("BulletTemplate");
        t->SetLayer(LayerMask::NameToLayer("Bullet"));
        auto* b = t->AddComponent<SimpleBullet>();
        auto* trigger = t->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.1f;
        // Kinematic and without gravity, so physics neither pushes nor drops the bullet.
        auto* rb = t->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        b->_TrailRenderer = t->AddComponent<TrailRenderer>();
        auto* impact = engine.CreateTemplate("Impact", &t->GetTransform())->AddComponent<ParticleSystem>();
        impact->preset = ParticleSystem::Preset::Impact;
        b->impactEffect = impact;
        b->damage = damage;
        b->speed = speed;
        // Both layers are needed: Spawn puts cowboys on Character, while the scenes put the player
        // on Player. Walls are on Obstacle and so outside this mask.
        b->hitMask = LayerMask::GetMask({"Character", "Player"});
        so->template_ = b;
        return so;
    }

    // None leaves _Weapon unset, for tests that need only a body to be seen or hurt.
    enum class Gun { Pistol, Shotgun, None };

    // A cowboy of type T standing at `at`, seeing 10 m around, with a gun and
    // its answer to the death channel, created as a scene load would.
    template <typename T>
    T* Spawn(const std::string& name, Team team, Vec3 at, Gun gun = Gun::Pistol, float viewRadius = 10.f) {
        engine.BeginBatch();
        SceneObject* o = engine.CreateObject(name);
        o->SetLayer(LayerMask::NameToLayer("Character"));
        o->GetTransform().SetPosition(at);
        auto* body = o->AddComponent<CapsuleCollider>();
        body->radius = 0.4f;
        body->height = 1.8f;
        // Half the height, so the capsule reaches from 0 to 1.8 above `at`, which is where the
        // feet stand.
        body->center = {0, 0.9f, 0};
        o->AddComponent<Animator>();
        auto* view = o->AddComponent<FieldOfView>();
        view->viewRadius = viewRadius;
        // Friend and foe share these layers, so the view lists both; telling them apart is left to
        // the cowboy and its _Team.
        view->targetMask = LayerMask::GetMask({"Character", "Player"});
        view->obstacleMask = LayerMask::GetMask({"Obstacle"});
        // The waits in the tests lean on this search period: 0.25 s covers one search and 0.45 s
        // covers two.
        view->delay = 0.2f;
        T* c = o->AddComponent<T>();
        c->_Team = team;
        c->_FieldOfView = view;
        c->_collider = body;
        if (gun != Gun::None) {
            SceneObject* g = engine.CreateObject("Gun", &o->GetTransform());
            SceneObject* muzzle = engine.CreateObject("Muzzle", &g->GetTransform());
            // Being 0.6 ahead clears the shooter's own capsule of radius 0.4: a bullet of radius
            // 0.1 starts with its near edge at 0.5.
            muzzle->GetTransform().SetLocalPosition({0, 1.2f, 0.6f});
            Weapon* w = nullptr;
            // The spawn point is set through the concrete gun class, hence the cast; the comma
            // keeps both assignments under the one if.
            if (gun == Gun::Pistol) w = g->AddComponent<Pistol>(), static_cast<Pistol*>(w)->_spawnPoint = &muzzle->GetTransform();
            else w = g->AddComponent<Shotgun>(), static_cast<Shotgun*>(w)->_spawnPoint = &muzzle->GetTransform();
            w->shell = &g->GetTransform();
            c->_Weapon = w;
        }
        auto* listener = engine.CreateObject("OnDeath", &o->GetTransform())->AddComponent<TransformEventListener>();
        listener->gameEvent = death;
        // The method is bound by its name as a string, so a rename must be repeated here. The
        // listener also hears the deaths of others, which lets a cowboy drop a target that has
        // just died.
        listener->response.entries.push_back(CallbackEntry{Ref<Object>(c), "CowboyDeathCallback", {}, false});
        engine.EndBatch();
        return c;
    }

    SceneObject* Wall(const std::string& name, Vec3 at, Vec3 size) {
        SceneObject* o = engine.CreateObject(name);
        o->SetLayer(LayerMask::NameToLayer("Obstacle"));
        // The position is the centre of the box: at y 1 with a height of 3 it spans -0.5 to 2.5.
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }

    // A tree of `slices` slices dropping `qty` items a stroke.
    template <typename R = DeathTree>
    R* Tree(const std::string& name, Vec3 at, int slices = 3, int qty = 2, float growTime = 5.f) {
        engine.BeginBatch();
        SceneObject* o = engine.CreateObject(name);
        o->SetLayer(LayerMask::NameToLayer("Resource"));
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1.5f, 3, 1.5f};
        R* r = o->AddComponent<R>();
        r->_collider = box;
        r->defaultCount = slices;
        // A tree yields slices times this: 2 slices at 2 items make the 4 pooled items the cutting
        // test expects.
        r->resourceQty = qty;
        r->growTime = growTime;
        r->collectibleSO = itemKind;
        // Keeps _Slices as long as defaultCount; with three slices the heights are 1, 2 and 3.
        for (int i = 0; i < slices; ++i) {
            SceneObject* s = engine.CreateObject("Slice" + std::to_string(i), &o->GetTransform());
            s->GetTransform().SetLocalPosition({0, 1.f + i, 0});
            r->_Slices.emplace_back(&s->GetTransform());
        }
        auto* chips = engine.CreateObject("Chips", &o->GetTransform())->AddComponent<ParticleSystem>();
        r->gibletEffect = chips;
        engine.EndBatch();
        return r;
    }

    // Turns seconds into whole steps, so 0.25 s is 15 steps. Rounding rather than truncating saves
    // the step that would be lost when the product falls just under a whole number.
    void Seconds(float s) {
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine.Step(1.f / 60);
    }
    static int Active(const std::vector<Ref<Transform>>& slices) {
        int n = 0;
        // A reference whose object is gone counts as inactive, and the && keeps it from being
        // followed.
        for (const auto& s : slices) n += s.Get() && s->GetSceneObject().ActiveSelf();
        return n;
    }
    // Counts deaths announced on the channel.
    void CountDeaths() {
        auto* l = engine.CreateObject("DeathLog")->AddComponent<TransformEventListener>();
        l->gameEvent = death;
        // Outside a batch the listener is enabled before gameEvent is set, so it is switched off
        // and on again to register with the channel.
        l->OnDisable();
        l->OnEnable();
        // The pushed value means nothing; only the size of deaths does. Deaths before CountDeaths
        // is called are not logged.
        l->response.AddListener([this] { deaths.push_back(1); });
    }

    Engine engine;
    // These pointers refer to objects the engine created; the fixture does not delete them.
    TransformEvent* death = nullptr;
    FloatVariable* damage = nullptr;
    FloatVariable* speed = nullptr;
    PooledObjectSO* bulletKind = nullptr;
    PooledObjectSO* itemKind = nullptr;
    PoolManager* pools = nullptr;
    BattleController* battle = nullptr;
    BoolEvent* resultChannel = nullptr;
    ResultLog results;
    sdk::LocalHaptics* haptics = nullptr;
    std::vector<int> deaths;
};

}  // namespace gulch::test
