// Pistols, shotguns, bullets and shells.
#include "battle_fixture.h"

namespace gulch::test {
namespace {

using Weapons = Battlefield;

const ObjectPool<PooledObject>& BulletPool(PoolManager& p) { return *p.PoolOf(PoolTypes::Key_SimpleBullet); }

// A retired bullet stays alive as an object in its pool, so finding the component is not enough:
// InFlight picks out those still being shot.
std::vector<Bullet*> LiveBullets(Engine& e) {
    std::vector<Bullet*> out;
    for (Bullet* b : e.FindObjectsOfType<Bullet>())
        if (b->InFlight()) out.push_back(b);
    return out;
}

TEST_F(Weapons, APistolWithoutTargetShootsAlongItsMuzzleWithSoundAndShell) {
    auto* c = Spawn<EnemyCowboy>("Shooter", Team::Ally, {0, 0, 0});
    // The cast is unchecked and relies on Spawn handing out a pistol when no gun is named.
    auto* pistol = static_cast<Pistol*>(c->_Weapon.Get());
    auto* sound = pistol->GetSceneObject().AddComponent<AudioSource>();
    sound->clip = engine.Assets().Load<AudioClip>("Shot");
    pistol->shootSound = sound;
    c->Shoot();
    auto bullets = LiveBullets(engine);
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->_Team, Team::Ally);
    // Both vectors have length 1, so a dot product of 1 means the bullet points straight along +z.
    EXPECT_NEAR(glm::dot(bullets[0]->GetTransform().Forward(), Vec3(0, 0, 1)), 1.f, 1e-4f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(pools->bulletShell.CountAll(), 1u);
}

TEST_F(Weapons, AShotgunFiresFourPelletsFannedAcrossTheTargetAndOneShell) {
    auto* c = Spawn<EnemyCowboy>("Shooter", Team::Ally, {0, 0, 0}, Gun::Shotgun);
    auto* target = Spawn<EnemyCowboy>("Target", Team::Enemy, {0, 0, 10});
    c->target = &target->GetTransform();
    c->Shoot();
    auto pellets = LiveBullets(engine);
    ASSERT_EQ(pellets.size(), 4u);
    EXPECT_EQ(pools->bulletShell.CountAll(), 1u);
    const Vec3 body = target->GetTransform().Position() + Vec3(0, 1, 0);
    for (Bullet* p : pellets) {
        // Where the pellet's line crosses the target's plane, sideways of its body.
        const Vec3 from = p->GetTransform().Position(), dir = p->GetTransform().Forward();
        // Solves from.z + dir.z * t = body.z for t. With a muzzle at z 0.5, the body at z 10 and
        // dir.z 0.95, t is 9.5 / 0.95 = 10.
        const float t = (body.z - from.z) / dir.z;
        const Vec3 at = from + dir * t;
        // The fan is sideways only: each pellet crosses at body height, 1 m above the target's
        // feet.
        EXPECT_NEAR(at.y, body.y, 1e-3f);
        EXPECT_LE(std::abs(at.x - body.x), Shotgun::kSpread + 1e-3f);
    }
}

TEST_F(Weapons, BulletsHurtTheOtherSideOnlyEvenWhenFasterThanAPhysicsStep) {
    speed->value = 300;  // 5 m a frame: it would jump clean over a body
    auto* c = Spawn<EnemyCowboy>("Shooter", Team::Ally, {0, 0, 0});
    auto* friendCowboy = Spawn<EnemyCowboy>("Friend", Team::Ally, {0, 0, 8});
    auto* foe = Spawn<EnemyCowboy>("Foe", Team::Enemy, {0, 0, 17});
    c->Shoot();
    // At 300 m/s this covers 60 m, well past the foe at 17 m.
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(friendCowboy->currentHealth, 100.f) << "a bullet passes its own side";
    // One hit costs 25 of the 100; a bullet counted twice would leave 50.
    EXPECT_FLOAT_EQ(foe->currentHealth, 75.f);
    EXPECT_TRUE(LiveBullets(engine).empty()) << "back in its pool after the hit";
    EXPECT_EQ(BulletPool(*pools).CountInactive(), 1u);
}

TEST_F(Weapons, NoBulletOutlivesItsLifetime) {
    auto* c = Spawn<EnemyCowboy>("Shooter", Team::Ally, {0, 0, 0});
    c->Shoot();
    Bullet* b = LiveBullets(engine).at(0);
    // The two waits sample 0.1 s before and 0.1 s after the lifetime ends, with nobody in the way
    // to stop the bullet sooner.
    Seconds(b->lifetime - 0.1f);
    EXPECT_TRUE(b->InFlight());
    Seconds(0.2f);
    EXPECT_FALSE(b->InFlight());
    EXPECT_FALSE(b->GetSceneObject().ActiveSelf());
    EXPECT_EQ(BulletPool(*pools).CountInactive(), 1u);
    c->Shoot();
    // A total still at 1 after a second shot shows that the pool reused the bullet instead of
    // making another.
    EXPECT_EQ(BulletPool(*pools).CountAll(), 1u) << "the retired bullet flies again";
}

TEST_F(Weapons, ShellsReturnASecondLaterEvenAtTimeScaleZero) {
    auto* c = Spawn<EnemyCowboy>("Shooter", Team::Ally, {0, 0, 0});
    c->Shoot();
    // Scaled time stands still from here, so the shell can only come back on a timer that ignores
    // the scale.
    engine.GetTime().timeScale = 0;
    Seconds(0.9f);
    EXPECT_EQ(pools->bulletShell.CountInactive(), 0u);
    Seconds(0.2f);
    EXPECT_EQ(pools->bulletShell.CountInactive(), 1u);
    engine.GetTime().timeScale = 1;
}

TEST_F(Weapons, TwoSidesFightToTheLastCowboy) {
    // Must come before the fight, so that no death goes uncounted in the final check.
    CountDeaths();
    std::vector<Cowboy*> all;
    for (int i = 0; i < 3; ++i) {
        all.push_back(Spawn<EnemyCowboy>("A" + std::to_string(i), Team::Ally, {-4.f + 4 * i, 0, 0}));
        all.push_back(Spawn<EnemyCowboy>("E" + std::to_string(i), Team::Enemy, {-4.f + 4 * i, 0, 8},
                                         i == 1 ? Gun::Shotgun : Gun::Pistol));
    }
    // No animator controller here: fire as the shooting clip would, twice a second.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        // Frames 0, 30, 60 and so on, over 1800 frames or 30 s. The dead are skipped, and the
        // living fire only while their Shooting flag is up.
        if (frame % 30 == 0)
            for (Cowboy* c : all)
                if (!c->isDead && c->GetBool(AnimatorParams::Shooting)) c->Shoot();
        engine.Step(1.f / 60);
    }
    int alliesLeft = 0, enemiesLeft = 0;
    // The conditional picks which counter to add to, and a living cowboy adds 1, a dead one 0.
    for (Cowboy* c : all) (c->_Team == Team::Ally ? alliesLeft : enemiesLeft) += !c->isDead;
    EXPECT_TRUE(alliesLeft == 0 || enemiesLeft == 0) << alliesLeft << " allies and " << enemiesLeft << " enemies left";
    // With 2 allies and no enemies left this expects 4 events; a cowboy reported dead twice would
    // make it 5.
    EXPECT_EQ(deaths.size(), std::size_t(6 - alliesLeft - enemiesLeft)) << "one death event per cowboy";
}

}  // namespace
}  // namespace gulch::test
