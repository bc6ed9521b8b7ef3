#include "battle/weapon.h"

#include "battle/bullet.h"
#include "battle/cowboy.h"
#include "frame/constants.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/render/scene/particle_system.h"

namespace gulch {

namespace {
// One second of unscaled time, then the shell stops and goes back to its pool.
Routine ReturnShell(ParticleSystem* effect) {
    co_await WaitForSecondsRealtime{1.f};
    effect->Stop();
    if (PoolManager* pools = Manager::PoolManager()) pools->bulletShell.Release(effect);
}
}  // namespace

GULCH_DEFINE(Weapon) {
    t.Field("_Team", &Weapon::_Team);
    t.Field("muzzleEffect", &Weapon::muzzleEffect);
    t.Field("shootSound", &Weapon::shootSound);
    t.Field("shell", &Weapon::shell);
    t.Op("Shoot", &Weapon::Shoot);
}

void Weapon::Shoot(Cowboy* _cowboy) {
    if (_cowboy) _Team = _cowboy->_Team;
}

void Weapon::SpawnShell() {
    PoolManager* pools = Manager::PoolManager();
    if (!pools) return;
    ParticleSystem* effect = pools->bulletShell.Get();
    if (!effect) return;
    if (const Transform* at = shell.Get()) effect->GetTransform().SetPositionAndRotation(at->Position(), at->Rotation());
    effect->Play();
    // The shell's own routine brings it back: it ends with the shell (a scene
    // reload), not with the weapon's cowboy, who may be hidden sooner.
    effect->StartRoutine(ReturnShell(effect));
}

Bullet* Weapon::TakeBullet(const Transform* spawnPoint, Team team) {
    PoolManager* pools = Manager::PoolManager();
    if (!pools) return nullptr;
    auto* bullet = dynamic_cast<Bullet*>(pools->GetFromPool(PoolTypes::Key_SimpleBullet));
    if (!bullet) return nullptr;
    if (spawnPoint) bullet->GetTransform().SetPositionAndRotation(spawnPoint->Position(), spawnPoint->Rotation());
    bullet->_Team = team;
    bullet->Launch();
    return bullet;
}

}  // namespace gulch
