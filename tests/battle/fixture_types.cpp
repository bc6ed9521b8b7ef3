#include "battle_fixture.h"

namespace gulch::test {

GULCH_DEFINE(DroppedItem) {}

}  // namespace gulch::test
