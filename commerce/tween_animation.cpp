/*
 * Swings an object back and forth around its local position or rotation with one endless tween,
 * kept in loop_ for pausing and resuming.
 */
#include "commerce/tween_animation.h"

#include "platform/scene/scene_object.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(TweenAnimation) {
    t.Field("kind", &TweenAnimation::kind);
    t.Field("amount", &TweenAnimation::amount);
    t.Field("duration", &TweenAnimation::duration);
    t.Op("Play", &TweenAnimation::Play);
    t.Op("Pause", &TweenAnimation::Pause);
}

void TweenAnimation::Play() {
    // A second tween would take the mid-swing pose as its start, and the motion would wander away
    // from the scene's pose.
    if (loop_.IsActive()) {
        loop_.Play();
        return;
    }
    Transform& t = GetTransform();
    const float seconds = std::max(duration, 0.01f);
    if (kind == Kind::Move)
        loop_ = Tween::LocalMove(t, t.LocalPosition() + amount, seconds);
    else
        loop_ = Tween::LocalRotate(t, t.LocalRotation() * Quat(glm::radians(amount)), seconds);
    loop_.SetEase(Ease::InOutSine).SetLoops(-1, tween::LoopType::Yoyo);
}

void TweenAnimation::Pause() { loop_.Pause(); }

}  // namespace gulch
