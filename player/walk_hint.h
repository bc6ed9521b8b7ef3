#pragma once
// WalkHint: the first-start line that tells a new player how to walk. It hides
// its own object once the player has walked `walkDistance` metres (on the
// ground plane) from where the cowboy stood when the hint first showed; a tap
// on the hint hides it too (its Button calls SetActive false in scene data).
#include "frame/cached_behaviour.h"
#include "platform/core/math.h"

namespace gulch {

class WalkHint : public CachedBehaviour {
    GULCH_OBJECT(WalkHint, CachedBehaviour)
public:
    Ref<Transform> player;
    float walkDistance = 2.f;
    Vec3 _startPosition{0.f};
    bool _hasStart = false;

    void Start() override;
    void Update() override;
};

}  // namespace gulch
