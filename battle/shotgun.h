#pragma once
// Shotgun: four pellets per shot and one shell, no sound of its own. With a
// target, each pellet aims at the target's body shifted sideways along the
// target's right axis by a fresh draw in [-1.5, 1.5]: a fan three units wide.
#include "battle/weapon.h"

namespace gulch {

class Shotgun : public Weapon {
    GULCH_OBJECT(Shotgun, Weapon)
public:
    static constexpr int kPellets = 4;
    static constexpr float kSpread = 1.5f;  // metres either side at the target

    Ref<Transform> _spawnPoint;  // muzzle position and orientation

    void Shoot(Cowboy* _cowboy) override;
};

}  // namespace gulch
