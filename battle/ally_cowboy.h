#pragma once
// Allies: the cowboys of the sheriff's office (SimpleAlly) and the stable's
// horses with their riders (HorseAlly), fighting on the player's side.
//
// On its first frame an ally joins the player's cowboy's list, which lines
// the allies up at the battle's start zone. In a battle (isBattle) an ally
// without a target walks towards a random living enemy of the first wave that
// still has one; the Cowboy machinery stops it, turns it and makes it shoot
// once an enemy comes into view. Whenever the target is dropped or dies the
// chase ends and, at the next physics step, a new enemy is picked: an ally far
// from the enemies re-picks its destination once per view period.
// With no wave in the battle the ally stands still.
#include "battle/cowboy.h"

namespace gulch {

class Animator;

class AllyCowboy : public CowboyMember {
    GULCH_OBJECT(AllyCowboy, CowboyMember)
public:
    bool chaseTarget = false;  // walking towards an enemy it picked

    // Walks towards a random living enemy of the first wave that has one.
    void ChaseEnemy();
    // Stands still where it is.
    void StopChase();

    void Start() override;
    void OnFixedUpdate() override;
    void OnNullSetTarget() override;
    void OnCowboyDeathCallback() override;

protected:
    AllyCowboy() { _Team = Team::Ally; }
    // The first-frame hook of the kinds, after the ally has registered.
    virtual void OnFirstFrame() {}
    // A chase has started (towards a picked enemy) or stopped for want of one.
    virtual void OnChaseStarted() {}
    virtual void OnChaseStopped() {}
};

// The sheriff's cowboy.
class SimpleAlly final : public AllyCowboy {
    GULCH_OBJECT(SimpleAlly, AllyCowboy)
public:
    SimpleAlly() { maxHealth = 100.f; }
};

// The stable's horse with its rider: the rider is the Cowboy's animator, the
// horse has its own (HorseAnimator), whose HorseRun flag follows the path left
// every 0.1 s.
class HorseAlly final : public AllyCowboy {
    GULCH_OBJECT(HorseAlly, AllyCowboy)
public:
    static constexpr float kRunCheckSeconds = 0.1f;

    Ref<Animator> HorseAnimator;
    bool isWaveComplete = false;  // no wave was left to chase; a new chase clears it

    HorseAlly() { maxHealth = 100.f; }

    // True while the agent walks a path with distance left beyond its stopping distance
    // (a horse standing at its destination has none).
    bool HasPathLeft() const;

protected:
    void OnFirstFrame() override;
    void OnChaseStarted() override { isWaveComplete = false; }
    void OnChaseStopped() override { isWaveComplete = true; }

private:
    Routine RunHorse();
};

}  // namespace gulch
