#pragma once
// Animator component: the parameters (floats with damping, bools, ints,
// triggers) addressed by hashed names, and the state machine of its
// controller asset. Animation events call declared operations by name on the
// behaviours of its object.
#include "platform/core/hash.h"
#include "platform/scene/component.h"

#include <string>
#include <unordered_map>

namespace gulch {

class Animator : public Behaviour {
    GULCH_OBJECT(Animator, Behaviour)
public:
    static std::int32_t StringToHash(std::string_view name) { return NameHash(name); }

    float GetFloat(std::int32_t id) const;
    void SetFloat(std::int32_t id, float value);
    // Moves the float towards `value`, damped over dampTime, advanced by dt.
    void SetFloat(std::int32_t id, float value, float dampTime, float dt);
    bool GetBool(std::int32_t id) const;
    void SetBool(std::int32_t id, bool value);
    int GetInteger(std::int32_t id) const;
    void SetInteger(std::int32_t id, int value);
    void SetTrigger(std::int32_t id);
    void ResetTrigger(std::int32_t id);
    bool GetTrigger(std::int32_t id) const;
    // Rebuilds bindings and returns to the default state with default parameters.
    void Rebind();
    void ClearSkeletonBinding() { skeletonBound_ = false; }
    bool SkeletonBound() const { return skeletonBound_; }
    void Play(std::string_view state);
    const std::string& CurrentState() const { return state_; }

    // Controller asset name (scene data); states and events come from it.
    std::string controller;

private:
    struct Param {
        float f = 0;
        bool b = false;
        int i = 0;
        bool trigger = false;
        float velocity = 0;
    };
    std::unordered_map<std::int32_t, Param> params_;
    std::string state_;
    bool skeletonBound_ = true;
};

}  // namespace gulch
