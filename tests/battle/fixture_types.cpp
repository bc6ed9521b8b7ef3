#include "battle_fixture.h"

namespace gulch::test {

GULCH_DEFINE(DroppedItem) {}
GULCH_DEFINE(GameController) {
    t.Op("Result", &GameController::Result);
    t.Op("Vibrate", &GameController::Vibrate);
}

}  // namespace gulch::test
