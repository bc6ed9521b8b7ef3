#pragma once
// The hash-driven tween calls (move to, punch scale, shake scale, stop), as
// thin wrappers over the tween engine. Their tweens are tagged so Stop only
// ends these, and a new one of the same kind on an object replaces the old:
// a new punch or shake first puts the scale back, so overlapping arrivals
// never leave an object permanently resized.
#include "platform/core/math.h"
#include "platform/tween/tween.h"

#include <functional>

namespace gulch {
class Transform;
}

namespace gulch::tween::hash {

struct MoveArgs {
    Vec3 position{0.f};
    float time = 1.f;
    float delay = 0.f;
    Ease easetype = Ease::OutExpo;
    bool islocal = false;
    bool ignoretimescale = false;
    std::function<void()> onstart;
    std::function<void()> oncomplete;
};

// Moves the object to args.position; replaces a running hash move on it.
TweenHandle MoveTo(Transform& object, const MoveArgs& args);
// Swings the scale by amount and back over `time` seconds.
TweenHandle PunchScale(Transform& object, const Vec3& amount, float time);
// Shakes the scale within ±amount, fading out, over `time` seconds.
TweenHandle ShakeScale(Transform& object, const Vec3& amount, float time);
// Ends every hash-driven tween on the object (no completion); returns how many.
int Stop(Transform& object);

}  // namespace gulch::tween::hash
