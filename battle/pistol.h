#pragma once
// Pistol: one bullet per shot, with its sound, muzzle flash and a shell. The
// bullet flies at the target's body (one unit up its up axis), or straight
// along the spawn point without a target.
#include "battle/weapon.h"

namespace gulch {

class Pistol : public Weapon {
    GULCH_OBJECT(Pistol, Weapon)
public:
    Ref<Transform> _spawnPoint;  // muzzle position and orientation

    void Shoot(Cowboy* _cowboy) override;
};

}  // namespace gulch
