#pragma once
// PlayerCowboy: the combat half of the player's character (movement is the
// PlayerController's). In the town it cuts: while the player stands still it
// turns to the nearest resource its view lists, shows the tool for that kind
// (tools[ResourceType]) and plays the cutting clip, whose events call
// CutResource. At the battle zones it shows the switch and start buttons and
// lines the allies up in rows of three; on entering the battle it arms
// itself, widens its view to 6 m and shows its health bar.
//
// Standing still means a stick length of at most Cowboy::kSteeringThreshold,
// the same rule as the target decision's.
#include "battle/cowboy.h"

#include <vector>

namespace gulch {

class Animator;
class ParticleSystem;
class Resource;
class SceneObject;
class Slider;
class Text;

class PlayerCowboy : public Cowboy {
    GULCH_OBJECT(PlayerCowboy, Cowboy)
public:
    static constexpr float kBattleViewRadius = 6.f;

    float baseStoppingDistance = 0.f;         // first row of allies
    std::vector<Ref<Cowboy>> _ally;           // allies, in the order they joined
    Ref<Resource> nearestResource;            // being cut (kept after cutting stops)
    std::vector<Ref<SceneObject>> tools;      // by ResourceType: Tree, Berry, HayFarm
    Ref<SceneObject> _Weapons;                // shown on entering battle
    Ref<ParticleSystem> slashEffect;          // each cut of a tree or hay field
    Ref<ParticleSystem> impactEffect;         // each cut
    Ref<Animator> scissor;                    // the shears' animator, driven while they show
    Ref<Slider> healthSlider;
    Ref<Text> healthSliderText;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Lines the allies up: row n / 3 stops 0.5 m further than the row before.
    void SetAllyStoppingDistance();
    // A resource was felled: forget it and move on to the next nearest.
    void CutResourceCallback(Transform* felled);
    // One cut of nearestResource (the cutting clip's event).
    void CutResource();
    // Arms the cowboy for the battle (the level controller calls it).
    void OnBattleScene();
    void HideTools();

protected:
    bool IsPlayerCombatComponent() const override { return true; }
    void OnSetTarget() override;
    void PlayerShoot() override;
    void OnTakeDamage() override;

private:
    void SetCutting(bool on);
};

}  // namespace gulch
