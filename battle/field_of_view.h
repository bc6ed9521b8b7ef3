#pragma once
// FieldOfView: what a combatant sees. Every `delay` seconds, from its first
// frame on, it lists the colliders of `targetMask` within `viewRadius` of its
// object whose straight line from the viewer is not blocked by a collider of
// `obstacleMask`. There is no angle test: a cowboy sees all around it.
//
// `target` holds the transforms in the order the overlap query returned their
// colliders (their creation order). `isFound` is true when at least one
// candidate is in plain view.
#include "frame/cached_behaviour.h"
#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace gulch {

class Collider;

class FieldOfView : public CachedBehaviour {
    GULCH_OBJECT(FieldOfView, CachedBehaviour)
public:
    float viewRadius = 0.f;             // metres [>= 0]; the player's cowboy widens it to 6 in battle
    float viewAngle = 360.f;            // degrees [0..360]; only DirFromAngle uses it
    std::uint32_t targetMask = 0;       // layer bits of the candidates
    std::uint32_t obstacleMask = 0;     // layer bits of what blocks the line of sight
    std::vector<Ref<Transform>> target; // visible candidates of the last search
    bool isFound = false;               // any candidate visible in the last search
    float delay = 0.2f;                 // seconds between searches [> 0]

    // One search now (see the top of this file).
    void FindVisibleTargets();
    // The search routine: waits `delay`, searches, for ever.
    Routine FindTargetsWithDelay();
    // Unit direction on the horizontal plane for an angle in degrees, from the
    // object's own heading unless angleIsGlobal (0 = +z, 90 = +x).
    Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    void Start() override;

private:
    std::vector<Collider*> overlap_;  // reused by every search: no allocation per search
};

}  // namespace gulch
