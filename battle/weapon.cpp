#include "battle/weapon.h"

#include "battle/bullet.h"
#include "battle/cowboy.h"
#include "frame/constants.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/render/scene/particle_system.h"
#include "platform/tween/tween.h"

namespace gulch {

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
    // The shell is the tween's target: a shell destroyed by a scene reload
    // meanwhile is never touched. The pool is looked up again when it fires.
    tween::Tween::DelayedCall(1.f,
                              [effect] {
                                  effect->Stop();
                                  if (PoolManager* p = Manager::PoolManager()) p->bulletShell.Release(effect);
                              },
                              /*ignoreTimeScale=*/true)
        .SetTarget(effect);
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
