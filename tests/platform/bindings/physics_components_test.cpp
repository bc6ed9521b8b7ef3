#include "platform/physics/physics_system.h"
#include "recorder.h"

#include <gtest/gtest.h>

namespace gulch::test {

GULCH_DEFINE(TriggerRecorder) {}
void TriggerRecorder::OnTriggerEnter(Collider& other) {
    TriggerJournal().push_back(GetName() + " enter " + other.GetName());
}
void TriggerRecorder::OnTriggerExit(Collider& other) {
    TriggerJournal().push_back(GetName() + " exit " + other.GetName());
}

namespace {

// Drives a body forward along +x at a fixed speed in every physics step.
class Walker : public Behaviour {
    GULCH_OBJECT(Walker, Behaviour)
public:
    float speed = 2.f;
    void FixedUpdate() override {
        if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity({speed, 0.f, 0.f});
    }
};
GULCH_DEFINE(Walker) { t.Field("speed", &Walker::speed); }

class PhysicsComponents : public ::testing::Test {
protected:
    void SetUp() override {
        TriggerJournal().clear();
        physics::Install(engine);
    }
    std::vector<std::string> Take() {
        auto j = TriggerJournal();
        TriggerJournal().clear();
        return j;
    }
    SceneObject* Zone(const std::string& name, const Vec3& at, const Vec3& size = Vec3(2.f)) {
        auto* o = engine.CreateObject(name);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        o->AddComponent<TriggerRecorder>();
        return o;
    }
    // A kinematic body with a sphere, moved by code.
    SceneObject* Mover(const std::string& name, const Vec3& at) {
        auto* o = engine.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<SphereCollider>()->radius = 0.25f;
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return o;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    Engine engine;
};

TEST_F(PhysicsComponents, TriggerEntersOnceExitsOnLeavingAndNotOnDisable) {
    Zone("zone", Vec3(0.f));
    SceneObject* m = Mover("mover", Vec3(5.f, 0.f, 0.f));
    Steps(2);
    EXPECT_TRUE(Take().empty());

    m->GetTransform().SetPosition(Vec3(0.5f, 0.f, 0.f));
    Steps(5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone enter mover"}));

    m->GetTransform().SetPosition(Vec3(5.f, 0.f, 0.f));
    Steps(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone exit mover"}));

    m->GetTransform().SetPosition(Vec3(0.f));
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone enter mover"}));
    m->GetComponent<SphereCollider>()->SetEnabled(false);
    Steps(2);
    m->SetActive(false);
    Steps(2);
    EXPECT_TRUE(Take().empty());

    // Back in while still overlapping: a fresh enter, as the world rules.
    m->SetActive(true);
    m->GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone enter mover"}));

    // Destruction ends the pair silently too.
    engine.Destroy(m);
    Steps(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsComponents, TriggerCallsReachBothObjectsAndTheBodyOfAChildCollider) {
    Zone("zone", Vec3(0.f));
    SceneObject* player = Mover("player", Vec3(5.f, 0.f, 0.f));
    player->GetComponent<SphereCollider>()->SetEnabled(false);
    player->AddComponent<TriggerRecorder>();
    SceneObject* feet = engine.CreateObject("feet", &player->GetTransform());
    feet->AddComponent<SphereCollider>()->radius = 0.2f;
    feet->AddComponent<TriggerRecorder>();
    auto* disabled = feet->AddComponent<TriggerRecorder>();
    disabled->SetEnabled(false);
    Steps(1);

    player->GetTransform().SetPosition(Vec3(0.f));
    Steps(1);
    auto j = Take();
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (std::vector<std::string>{"feet enter zone", "player enter zone", "zone enter feet"}));
}

// A collider rides the nearest body at or above it, found again when bodies come and go,
// and later objects neither disturb nor wait for it.
TEST_F(PhysicsComponents, AColliderRidesTheNearestBodyAsBodiesComeAndGo) {
    auto* system = engine.GetSystem<PhysicsSystem>();
    SceneObject* wagon = Mover("wagon", Vec3(0.f));
    SceneObject* crate = engine.CreateObject("crate", &wagon->GetTransform());
    SceneObject* lid = engine.CreateObject("lid", &crate->GetTransform());
    auto* lidBox = lid->AddComponent<BoxCollider>();
    auto bodyOfLid = [&] {
        Steps(2);  // a destroy lands at the end of a frame, the next step finds bodies again
        return system->World().Body(lidBox->WorldId());
    };
    const physics::BodyId wagonBody = wagon->GetComponent<Rigidbody>()->WorldId();
    EXPECT_EQ(bodyOfLid(), wagonBody);

    // A body between them takes the lid; the wagon's own sphere stays on the wagon.
    auto* crateBody = crate->AddComponent<Rigidbody>();
    crateBody->isKinematic = true;
    EXPECT_EQ(bodyOfLid(), crateBody->WorldId());
    EXPECT_EQ(system->World().Body(wagon->GetComponent<SphereCollider>()->WorldId()), wagonBody);

    // Objects made elsewhere meanwhile change nothing here.
    for (int i = 0; i < 5; ++i) Mover("other" + std::to_string(i), Vec3(20.f + float(i), 0.f, 0.f));
    EXPECT_EQ(bodyOfLid(), crateBody->WorldId());

    // The crate's body goes: the lid falls back to the wagon's; the wagon's goes: to none.
    engine.Destroy(crateBody);
    EXPECT_EQ(bodyOfLid(), wagonBody);
    engine.Destroy(wagon->GetComponent<Rigidbody>());
    EXPECT_FALSE(bodyOfLid().Valid());

    // A collider made under a body already there rides it from its first step.
    auto* cartBody = Mover("cart", Vec3(-5.f, 0.f, 0.f))->GetComponent<Rigidbody>();
    SceneObject* wheel = engine.CreateObject("wheel", &cartBody->GetTransform());
    auto* wheelBox = wheel->AddComponent<BoxCollider>();
    engine.Step(0.02f);
    EXPECT_EQ(system->World().Body(wheelBox->WorldId()), cartBody->WorldId());
    // Destroyed before any step, a new collider leaves nothing behind to resolve.
    SceneObject* shortLived = engine.CreateObject("short-lived", &cartBody->GetTransform());
    shortLived->AddComponent<SphereCollider>();
    engine.Destroy(shortLived);
    engine.Step(0.02f);
    EXPECT_EQ(system->World().Body(wheelBox->WorldId()), cartBody->WorldId());
}

TEST_F(PhysicsComponents, CodeMovedStaticColliderFollowsItsTransform) {
    SceneObject* zone = Zone("zone", Vec3(10.f, 0.f, 0.f));
    Mover("body", Vec3(0.f));
    Steps(1);
    EXPECT_TRUE(Take().empty());
    // A tween slides the zone over the body in small steps.
    for (int i = 1; i <= 10; ++i) {
        zone->GetTransform().SetPosition(Vec3(10.f - float(i), 0.f, 0.f));
        Steps(1);
    }
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone enter body"}));
    Bounds b = zone->GetComponent<BoxCollider>()->Bounds();
    EXPECT_NEAR(b.center.x, 0.f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.f, 1e-4f);

    // Resizing the box is picked up too: shrunk away from the body, the pair exits.
    zone->GetTransform().SetPosition(Vec3(1.5f, 0.f, 0.f));
    zone->GetComponent<BoxCollider>()->size = Vec3(0.5f);
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone exit body"}));
}

// A pooled item: switched off, moved and resized while off (nothing follows it then), and
// switched on where and as it now is, from its first step back.
TEST_F(PhysicsComponents, ColliderSwitchedOffCatchesUpWhenItComesOn) {
    SceneObject* zone = Zone("zone", Vec3(10.f, 0.f, 0.f));
    Mover("body", Vec3(0.f));
    Steps(1);
    zone->SetActive(false);
    Steps(2);
    zone->GetTransform().SetPosition(Vec3(0.5f, 0.f, 0.f));
    zone->GetComponent<BoxCollider>()->size = Vec3(1.f);
    Steps(2);
    EXPECT_TRUE(Take().empty()) << "a switched-off collider meets nothing";
    zone->SetActive(true);
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone enter body"}));
    Bounds b = zone->GetComponent<BoxCollider>()->Bounds();
    EXPECT_NEAR(b.center.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
}

TEST_F(PhysicsComponents, VelocityDrivenCapsuleWalksAndStopsAtAWall) {
    auto* ground = engine.CreateObject("ground");
    ground->GetTransform().SetPosition(Vec3(0.f, -0.5f, 0.f));
    ground->AddComponent<BoxCollider>()->size = Vec3(40.f, 1.f, 40.f);
    auto* wall = engine.CreateObject("wall");
    wall->GetTransform().SetPosition(Vec3(5.f, 1.f, 0.f));
    wall->AddComponent<BoxCollider>()->size = Vec3(1.f, 2.f, 4.f);

    auto* cowboy = engine.CreateObject("cowboy");
    cowboy->GetTransform().SetPosition(Vec3(0.f, 1.f, 0.f));
    cowboy->AddComponent<CapsuleCollider>();
    auto* rb = cowboy->AddComponent<Rigidbody>();
    rb->freezeRotation = true;
    cowboy->AddComponent<Walker>();

    Steps(25);  // 0.5 s at 2 m/s
    Vec3 p = cowboy->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.f, 0.1f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    EXPECT_NEAR(rb->Velocity().x, 2.f, 0.05f);

    Steps(200);
    p = cowboy->GetTransform().Position();
    // The wall's face is at x = 4.5; the capsule's radius keeps its centre 0.5 off it.
    EXPECT_NEAR(p.x, 4.f, 0.05f);
    EXPECT_NEAR(p.y, 1.f, 0.05f);
    EXPECT_NEAR(rb->Velocity().x, 0.f, 0.1f);
    EXPECT_EQ(cowboy->GetTransform().Rotation(), Quat(1.f, 0.f, 0.f, 0.f));

    // Moving it from code teleports it.
    cowboy->GetComponent<Walker>()->speed = 0.f;
    cowboy->GetTransform().SetPosition(Vec3(-3.f, 1.f, 0.f));
    Steps(1);
    EXPECT_NEAR(cowboy->GetTransform().Position().x, -3.f, 0.01f);
}

TEST_F(PhysicsComponents, ASleepingBodyLeavesItsTransformAloneUntilCodeTouchesIt) {
    auto* ground = engine.CreateObject("ground");
    ground->GetTransform().SetPosition(Vec3(0.f, -0.5f, 0.f));
    ground->AddComponent<BoxCollider>()->size = Vec3(40.f, 1.f, 40.f);
    auto* crate = engine.CreateObject("crate");
    crate->GetTransform().SetPosition(Vec3(0.f, 0.5f, 0.f));
    crate->AddComponent<BoxCollider>();
    auto* rb = crate->AddComponent<Rigidbody>();
    const physics::World& world = engine.GetSystem<PhysicsSystem>()->World();

    Steps(200);  // settled for more than the 2 s it takes to fall asleep
    ASSERT_TRUE(world.IsSleeping(rb->WorldId()));
    const std::uint64_t version = crate->GetTransform().Version();
    Steps(20);
    EXPECT_EQ(crate->GetTransform().Version(), version);
    EXPECT_EQ(rb->Velocity(), Vec3(0.f));

    // A velocity from code wakes it.
    rb->SetVelocity({2.f, 0.f, 0.f});
    Steps(10);
    EXPECT_GT(crate->GetTransform().Position().x, 0.2f);

    // Its collider, on its own object, grows with the object's scale: twice as big, it stands twice as tall.
    crate->GetTransform().SetLocalScale(Vec3(2.f));
    rb->SetVelocity(Vec3(0.f));
    Steps(50);
    EXPECT_NEAR(crate->GetTransform().Position().y, 1.f, 0.05f);
    EXPECT_NEAR(rb->GetComponent<BoxCollider>()->Bounds().center.y, 1.f, 0.05f);
}

TEST_F(PhysicsComponents, QueriesFilterByLayerMaskAndTriggers) {
    auto make = [&](const char* name, float x, const char* layer, bool trigger) {
        auto* o = engine.CreateObject(name);
        o->SetLayer(LayerMask::NameToLayer(layer));
        o->GetTransform().SetPosition(Vec3(x, 0.f, 0.f));
        auto* c = o->AddComponent<SphereCollider>();
        c->isTrigger = trigger;
        return o;
    };
    make("coin", 1.f, "Collectible", true);
    SceneObject* enemy = make("enemy", 2.f, "Character", false);
    make("crate", 3.f, "Obstacle", false);

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->GetName());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(2.f, 0.f, 0.f), 2.f)), (V{"coin", "enemy", "crate"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(2.f, 0.f, 0.f), 2.f, LayerMask::GetMask({"Character", "Obstacle"}))),
              (V{"enemy", "crate"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(2.f, 0.f, 0.f), 2.f, physics::kAllLayers, false)), (V{"enemy", "crate"}));

    auto hit = Physics::Raycast(Vec3(-5.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 100.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetName(), "coin");
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
    hit = Physics::Raycast(Vec3(-5.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 100.f, LayerMask::GetMask({"Obstacle"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetName(), "crate");
    EXPECT_FALSE(Physics::Raycast(Vec3(-5.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 4.f, LayerMask::GetMask({"Obstacle"})));

    // A layer change is re-read, and destroyed colliders leave the world.
    enemy->SetLayer(LayerMask::NameToLayer("Obstacle"));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(2.f, 0.f, 0.f), 2.f, LayerMask::GetMask({"Obstacle"}))),
              (V{"enemy", "crate"}));
    engine.Destroy(enemy);
    engine.Step(0.02f);
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(2.f, 0.f, 0.f), 2.f, LayerMask::GetMask({"Obstacle"}))), (V{"crate"}));
}

TEST(LayerNames, GameTableWithOrWithoutAnEngine) {
    struct Case { const char* name; int layer; };
    for (Case c : {Case{"Default", 0}, {"Ignore Raycast", 2}, {"UI", 5}, {"Ground", 8}, {"Player", 9},
                   {"Collectible", 10}, {"Trigger", 11}, {"Character", 12}, {"Bullet", 13}, {"Obstacle", 14},
                   {"Nope", -1}}) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(LayerMask::GetMask({"Player", "Bullet", "Nope"}), (1u << 9) | (1u << 13));
}

}  // namespace
}  // namespace gulch::test
