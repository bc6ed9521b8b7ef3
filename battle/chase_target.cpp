#include "battle/chase_target.h"

namespace gulch::chase {

Pick PickEnemy() {
    Pick pick;
    pick.noWave = true;
    return pick;
}

}  // namespace gulch::chase
