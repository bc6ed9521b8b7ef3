#pragma once
// Bullets: pooled, fired by weapons. A bullet in flight moves along its
// forward axis at `speed` each frame and hurts the first live cowboy of the
// other side it touches, by `damage`, then goes back to its pool leaving an
// impact effect where it was. Cowboys of its own side and anything that is no
// cowboy are passed through.
//
// Its path is swept: each frame's move is tested as a ray before it is made,
// so a fast bullet cannot jump over a body between two physics steps; the
// trigger volume catches what the bullet is already inside of. A bullet that
// meets no one returns to its pool after `lifetime` seconds, without an
// impact. Damage and speed are shared variables, read when used.
#include "battle/team.h"
#include "frame/pooled_object.h"
#include "frame/variables.h"
#include "platform/physics/physics_system.h"

#include <vector>

namespace gulch {

class Cowboy;
class ParticleSystem;
class TrailRenderer;

class Bullet : public PooledObject {
    GULCH_OBJECT(Bullet, PooledObject)
public:
    Team _Team = Team::Ally;              // the shooter's side, stamped at each shot
    Ref<FloatVariable> damage;            // health taken from the cowboy hit
    Ref<FloatVariable> speed;             // metres per second along forward
    Ref<TrailRenderer> _TrailRenderer;    // cleared on release
    Ref<ParticleSystem> impactEffect;     // played where the bullet hits
    float lifetime = 3.f;                 // seconds in flight before it retires [> 0]
    std::uint32_t hitMask = ~0u;          // layer bits the swept path tests

    void Awake() override;
    void OnObjectSpawn() override;
    void OnObjectRelease() override;
    void Release() override;
    void OnTriggerEnter(Collider& other) override;
    void Update() override;

    // Starts a flight from where the bullet stands now (weapons call it).
    void Launch();
    bool InFlight() const { return inFlight_; }
    float Age() const { return age_; }

protected:
    Bullet() = default;

private:
    // The cowboy of `c` (on its object or a parent) if it is a live one of the
    // other side and this bullet is still in flight; else nullptr.
    Cowboy* VictimOf(const Collider& c) const;
    void Hit(Cowboy& cowboy);

    float age_ = 0.f;
    bool inFlight_ = false;
    bool impact_ = true;  // the next release shows the impact effect
    std::vector<RaycastHit> sweep_;
};

// The kind the bullet pool holds.
class SimpleBullet final : public Bullet {
    GULCH_OBJECT(SimpleBullet, Bullet)
};

}  // namespace gulch
