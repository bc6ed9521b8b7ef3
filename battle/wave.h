#pragma once
// Wave: the object whose children are one wave's enemies. On its first frame
// it waits `interval` seconds and joins the battle's wave list; every death
// announced on the death channel reaches CowboyDeathCallback, and the death of
// the wave's last enemy unlocks its loot pile and clears the wave.
//
// A wave whose enemies all died before it joined does not join at all: it
// has nothing left to fight, and a listed empty wave would give allies a
// wave with no target.
#include "platform/scene/component.h"

#include <vector>

namespace gulch {

class Collider;

class Wave : public Behaviour {
    GULCH_OBJECT(Wave, Behaviour)
public:
    Ref<Collider> lootCollider;          // the loot pile's trigger, enabled when the wave is cleared
    std::vector<Ref<Transform>> enemies;  // the wave's living enemies
    float interval = 0.f;                 // seconds from the first frame to joining the battle

    void Start() override;
    // The death channel's response (bound through a transform-event listener).
    void CowboyDeathCallback(Ref<Transform> target);
    // Authoring: fills lootCollider and enemies from the descendants.
    void Setup();

    bool HasJoined() const { return joined_; }

private:
    Routine Join();
    bool joined_ = false;
};

}  // namespace gulch
