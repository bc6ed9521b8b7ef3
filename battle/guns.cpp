// The two guns: where their bullets go.
#include "battle/bullet.h"
#include "battle/cowboy.h"
#include "battle/pistol.h"
#include "battle/shotgun.h"
#include "frame/helper.h"
#include "platform/audio/audio_components.h"
#include "platform/render/scene/particle_system.h"

namespace gulch {

GULCH_DEFINE(Pistol) { t.Field("_spawnPoint", &Pistol::_spawnPoint); }
GULCH_DEFINE(Shotgun) { t.Field("_spawnPoint", &Shotgun::_spawnPoint); }

void Pistol::Shoot(Cowboy* _cowboy) {
    if (!_cowboy) return;
    if (ParticleSystem* m = muzzleEffect.Get()) m->Play();
    Bullet* bullet = TakeBullet(_spawnPoint.Get(), _cowboy->_Team);
    if (AudioSource* s = shootSound.Get()) s->Play();
    SpawnShell();
    // The muzzle effect, sound and shell have already played, so without a bullet just the aiming
    // is skipped.
    if (!bullet) return;
    if (const Transform* target = _cowboy->target.Get()) {
        _cowboy->GetTransform().LookAt(*target);
        // Aims one unit above the target's origin along its own up axis. With no target the bullet
        // keeps the direction it had when taken.
        bullet->GetTransform().LookAt(target->Position() + target->Up());
    }
}

void Shotgun::Shoot(Cowboy* _cowboy) {
    if (!_cowboy) return;
    if (ParticleSystem* m = muzzleEffect.Get()) m->Play();
    SpawnShell();
    for (int i = 0; i < kPellets; ++i) {
        Bullet* pellet = TakeBullet(_spawnPoint.Get(), _cowboy->_Team);
        // A missing pellet does not end the shot; the remaining ones are still tried.
        if (!pellet) continue;
        if (const Transform* target = _cowboy->target.Get()) {
            _cowboy->GetTransform().LookAt(*target);
            // Drawn anew for each pellet and applied along the target's right axis, so the pellets
            // fan out sideways and not in height.
            const float side = Helper::RandomFloat(-kSpread, kSpread);
            pellet->GetTransform().LookAt(target->Position() + target->Up() + target->Right() * side);
        }
    }
}

}  // namespace gulch
