#include "battle/battle_controller.h"

namespace gulch {

GULCH_DEFINE(BattleController) {
    t.Field("CowboyDeath", &BattleController::CowboyDeath);
    t.Field("isBattle", &BattleController::isBattle);
    t.Op("SetBattle", &BattleController::SetBattle);
}

}  // namespace gulch
