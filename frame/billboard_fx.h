#pragma once
// BillboardFX: keeps its object turned towards the camera rig each frame: its
// forward axis points at the rig's position + offset, world up as up. Without
// a camera rig (Manager::CameraFollow) it stays as it is.
#include "frame/cached_behaviour.h"
#include "platform/core/math.h"

namespace gulch {

class BillboardFX : public CachedBehaviour {
    GULCH_OBJECT(BillboardFX, CachedBehaviour)
public:
    // Added to the rig's position (editor-set).
    Vec3 offset{0.f};

    void Update() override;
};

}  // namespace gulch
