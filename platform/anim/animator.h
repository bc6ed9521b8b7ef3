#pragma once
// Animator component: the parameters (floats with damping, bools, ints,
// triggers) addressed by hashed names, and the state machine of its
// controller asset (AnimatorControllerAsset, looked up by the `controller`
// name, lazily if the asset arrives later). The animator system advances it
// each frame with the scaled frame time times `speed`. Animation events call
// the declared operation they name on every behaviour of its object.
//
// Until a controller is bound the parameters are kept here as plain values,
// so what game code sets it reads back.
#include "platform/anim/state_machine.h"
#include "platform/core/hash.h"
#include "platform/scene/component.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace gulch {

class AnimatorSystem;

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
    // Whether the bound controller declares the parameter (false until one is bound), so a
    // reader shared by several rigs can skip what a controller lacks instead of warning.
    bool HasParameter(std::int32_t id) const;
    // Rebuilds bindings and returns to the default state with default parameters.
    void Rebind();
    void ClearSkeletonBinding();
    bool HasSkeletonBinding() const { return skeletonBound_; }
    // Switches to the named state at once (unknown names are logged and ignored).
    void Play(std::string_view state);
    // Name of the current state ("" when there is none).
    const std::string& CurrentState() const;
    // What the renderer poses the character from.
    anim::AnimatorPose Pose() const;

    // Controller asset name (scene data); states and events come from it.
    std::string controller;
    // Multiplies the frame time the animator advances by.
    float speed = 1.f;
    // Kept for scene data; root motion is not applied.
    bool applyRootMotion = false;

    void Awake() override;
    void OnDestroy() override;
    // Advances playback by dt seconds of game time (the animator system calls it).
    void Tick(float dt);

private:
    friend class AnimatorSystem;
    struct Loose {
        float f = 0;
        bool b = false;
        int i = 0;
        bool trigger = false;
        float velocity = 0;
    };
    // Binds the controller named by `controller` if it changed; true when one is bound.
    bool Bound() const;
    void Dispatch(const anim::AnimationEvent& e);

    mutable anim::StateMachine anim_;
    mutable std::string boundName_;
    mutable std::string missingName_;
    std::unordered_map<std::int32_t, Loose> loose_;
    std::string looseState_;
    std::vector<std::string> unheard_;
    std::vector<Ref<Behaviour>> receivers_;
    bool skeletonBound_ = true;
    AnimatorSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

}  // namespace gulch
