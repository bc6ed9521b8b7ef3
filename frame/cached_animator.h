#pragma once
// CachedAnimator: a CachedBehaviour with the first animator on its object or
// below it, and typed setters that forward to it by parameter id (AnimatorParams).
// Without an animator every call does nothing and reads give 0 / false (logged once).
#include "frame/cached_behaviour.h"
#include "platform/anim/animator.h"

#include <cstdint>

namespace gulch {

class CachedAnimator : public CachedBehaviour {
    GULCH_OBJECT(CachedAnimator, CachedBehaviour)
public:
    Ref<Animator> Anim;  // found on creation

    // Fills the caches, then Anim.
    void Awake() override;

    float GetFloat(std::int32_t id);
    // Sets a float parameter.
    void PlayAnim(std::int32_t id, float value);
    // Moves a float parameter towards value, damped over dampTime, advanced by deltaTime.
    void PlayAnim(std::int32_t id, float value, float dampTime, float deltaTime);
    bool GetBool(std::int32_t id);
    void PlayAnim(std::int32_t id, bool value);
    int GetInteger(std::int32_t id);
    void PlayAnim(std::int32_t id, int value);
    // Sets a trigger.
    void PlayAnim(std::int32_t id);
    void ResetTrigger(std::int32_t id);
    // Rebuilds the animator's bindings and returns it to its default state.
    void Rebind();

protected:
    CachedAnimator() = default;

private:
    Animator* Target();
    bool reportedMissing_ = false;
};

}  // namespace gulch
