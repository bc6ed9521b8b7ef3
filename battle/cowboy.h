#pragma once
// Cowboy: the base of every combatant (the player's cowboy, allies, enemies).
// A walking character with health, a side, a field of view and a weapon.
//
// Once per view period (its FieldOfView's `delay`) it decides on a target:
// it keeps a live one, picks a live cowboy of the other side at random from
// what its view lists, or drops its target when the view finds nothing. With
// a target it turns to it in 0.2 s and sets the animator's Shooting flag; the
// shooting clip's events call Shoot, which fires the weapon.
//
// Bullets call TakeDamage: each hit flashes the renderers' emission from
// white to black. At 0 health or below the cowboy dies once: the death channel
// (BattleController::CowboyDeath) is raised, one of four death clips plays,
// the body greys out, its collider and this behaviour switch off, and the
// object hides 1 s later (unscaled). The player's death reports a loss.
// A dead cowboy takes no more damage.
#include "battle/team.h"
#include "player/nav_agent.h"

#include <vector>

namespace gulch {

class Collider;
class FieldOfView;
class PlayerCowboy;
class Renderer;
class Weapon;

class Cowboy : public NavAgent {
    GULCH_OBJECT(Cowboy, NavAgent)
public:
    // Below or at this stick length the player is standing still, above it steering.
    static constexpr float kSteeringThreshold = 0.05f;

    Ref<Collider> _collider;               // body collider, switched off at death
    Ref<Transform> target;                 // current target (empty: none)
    Ref<FieldOfView> _FieldOfView;
    Ref<Weapon> _Weapon;                   // fired by Shoot
    Team _Team = Team::Ally;
    std::vector<Ref<Renderer>> _Renderer;  // flash on a hit, grey at death
    float currentHealth = 100.f;           // maxHealth on creation
    float maxHealth = 100.f;
    bool isDead = false;                   // set once, never cleared
    int CachedInstanceID = 0;              // engine instance number, read on creation
    bool isBattle = false;                 // taking part in a battle (set by scene bindings)

    void SetIsBattle(bool on) { isBattle = on; }

    void Awake() override;
    void OnFixedUpdate() override {}
    virtual void OnNullSetTarget() {}
    virtual void OnSetTarget() {}
    virtual void PlayerShoot() {}
    // Fires the weapon, then PlayerShoot (the shooting clip's event).
    virtual void Shoot();
    virtual void OnTakeDamage() {}
    virtual void OnCowboyDeathCallback() {}

    // A hit of `damage` (bullets call it).
    void TakeDamage(float damage);
    // The death channel's response: forgets `deadCowboy` if it was the target.
    void CowboyDeathCallback(Ref<Transform> deadCowboy);

    // The cowboy on `t` if it is alive and fights on the other side of this one.
    Cowboy* OpponentOn(const Transform* t) const;
    // The player's combatant, or nullptr.
    static PlayerCowboy* PlayersCowboy();
    // True while the player steers with the stick (length above kSteeringThreshold).
    static bool PlayerIsSteering();

protected:
    Cowboy() = default;
    // One target decision (the check routine calls it every view period).
    void SetTarget();
    void SetNullTarget(bool killTween);
    bool IsPlayerCombatComponent() const override;

private:
    Routine CheckTarget();
    void Flash(bool greyOut);
    Routine FlashRoutine(bool greyOut);
    void Die();
    void ChooseTarget(Cowboy& opponent);
    RoutineHandle flash_;
};

// Enemies and allies derive from CowboyMember; an enemy is exactly a cowboy on Team::Enemy.
class CowboyMember : public Cowboy {
    GULCH_OBJECT(CowboyMember, Cowboy)
protected:
    CowboyMember() = default;
};

class EnemyCowboy final : public CowboyMember {
    GULCH_OBJECT(EnemyCowboy, CowboyMember)
public:
    EnemyCowboy() { _Team = Team::Enemy; }
};

}  // namespace gulch
