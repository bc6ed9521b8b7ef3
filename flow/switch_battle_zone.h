#pragma once
// SwitchBattleZone: the trigger volume in the town where the way to the battle opens. While
// the player stands in it the switch-to-battle button is shown; leaving hides it again. A
// second entry or a stray exit does nothing.
#include "platform/scene/scene_object.h"

namespace gulch {

class SwitchBattleZone : public Behaviour {
    GULCH_OBJECT(SwitchBattleZone, Behaviour)
public:
    Ref<SceneObject> button;  // shown while the player is inside
    bool isTriggered = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace gulch
