#pragma once
// What the allies chase: a living enemy of the first wave in the battle that
// still has one. Waves are kept in the order they joined; a wave whose enemies
// all died before it joined stays listed with none, and is passed over.
#include "platform/scene/transform.h"

namespace gulch::chase {

struct Pick {
    bool noWave = false;          // no wave has joined the battle (or none is left)
    Transform* enemy = nullptr;   // uniformly random among the first live wave's enemies
};

Pick PickEnemy();

}  // namespace gulch::chase
