#pragma once
// Weapons: a Pistol or a Shotgun in a cowboy's hands. Shoot (called from the
// cowboy's shooting animation through Cowboy::Shoot) takes pooled bullets,
// aims them at the shooter's target, flashes the muzzle and ejects a shell.
// Shells come from the pool manager's shell pool and go back to it one second
// later in unscaled time, so they return even while the game is paused.
#include "battle/team.h"
#include "frame/cached_behaviour.h"

namespace gulch {

class AudioSource;
class Bullet;
class Cowboy;
class ParticleSystem;

class Weapon : public CachedBehaviour {
    GULCH_OBJECT(Weapon, CachedBehaviour)
public:
    Team _Team = Team::Ally;             // the last shooter's side (base Shoot only)
    Ref<ParticleSystem> muzzleEffect;    // played at each shot
    Ref<AudioSource> shootSound;         // played by the pistol at each shot
    Ref<Transform> shell;                // where and how the shell is ejected

    // Fires once for `_cowboy`. The base only copies the shooter's side.
    virtual void Shoot(Cowboy* _cowboy);

protected:
    Weapon() = default;
    // Ejects one pooled shell at `shell`; it returns to its pool 1 s later (unscaled).
    void SpawnShell();
    // A bullet from the bullet pool placed at `spawnPoint`, stamped with the
    // shooter's side; nullptr without a pool.
    Bullet* TakeBullet(const Transform* spawnPoint, Team team);
};

}  // namespace gulch
