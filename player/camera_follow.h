#pragma once
// CameraFollow: the camera rig. Keeps a fixed offset and viewing angle to its
// target (optionally smoothed), and can fly once to a point of interest and
// back while the player's stick is frozen.
#include "frame/cached_behaviour.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace gulch {

enum class CameraUpdateType { Normal, Late, Fixed, Manual };

class CameraFollow : public CachedBehaviour {
    GULCH_OBJECT(CameraFollow, CachedBehaviour)
public:
    CameraUpdateType updateType = CameraUpdateType::Fixed;
    Ref<Transform> target;
    bool useSmooth = false;
    float followSmoothTime = 0.1f;
    float turnSmoothTime = 0.1f;
    Vec3 followOffset{0.f, 10.f, -10.f};
    Vec3 lookAtOffset{40.f, 0.f, 0.f};  // Euler degrees: pitched down 40
    bool isTween = false;
    Vec3 _followSmoothVelocity{0.f};
    static inline Vec3 _desiredPosition{0.f};

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // Shows the player the object t: hold 0.75 s, fly there over 1 s, hold 1 s,
    // fly back over 1 s; the stick is frozen until the end. A call during a
    // flight ends that flight where it is and starts this one.
    void GotoTarget(Transform* t);

private:
    void Follow(float dt);
    tween::SequenceHandle flight_;
};

}  // namespace gulch
