#pragma once
// BattleController: the battle's hub, reached as Manager::BattleController.
// It owns the channel on which every cowboy's death is announced and tells
// whether the game is in a battle. Waves, loot and the end of a battle join
// it with the battle flow.
#include "frame/events.h"
#include "platform/scene/component.h"

namespace gulch {

class BattleController : public Behaviour {
    GULCH_OBJECT(BattleController, Behaviour)
public:
    Ref<TransformEvent> CowboyDeath;  // raised with a cowboy's transform when it dies
    bool isBattle = false;            // from the switch to the battle until the scene reloads

    void SetBattle(bool on) { isBattle = on; }
};

}  // namespace gulch
