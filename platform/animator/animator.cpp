/*
 * Keeps animator parameters in a map keyed by hashed id. A setter creates the entry on first use,
 * while a getter only looks it up and answers 0 or false when it is absent. One entry has separate
 * storage for each kind, so a float and a bool under the same id do not disturb each other.
 */
#include "platform/animator/animator.h"

#include "platform/core/math.h"

namespace gulch {

GULCH_DEFINE(Animator) {
    t.Field("controller", &Animator::controller);
    t.Op("Rebind", &Animator::Rebind);
    t.Op("Play", static_cast<void (Animator::*)(std::string_view)>(&Animator::Play));
}

float Animator::GetFloat(std::int32_t id) const {
    auto it = params_.find(id);
    return it == params_.end() ? 0.f : it->second.f;
}
void Animator::SetFloat(std::int32_t id, float value) { params_[id].f = value; }
void Animator::SetFloat(std::int32_t id, float value, float dampTime, float dt) {
    // An id not seen before starts from 0, so its first damped call eases from there.
    Param& p = params_[id];
    if (dampTime <= 0) {
        p.f = value;
        // A later damped call then starts from rest instead of with leftover speed.
        p.velocity = 0;
        return;
    }
    p.f = SmoothDamp(p.f, value, p.velocity, dampTime, dt);
}
bool Animator::GetBool(std::int32_t id) const {
    auto it = params_.find(id);
    return it != params_.end() && it->second.b;
}
void Animator::SetBool(std::int32_t id, bool value) { params_[id].b = value; }
int Animator::GetInteger(std::int32_t id) const {
    auto it = params_.find(id);
    return it == params_.end() ? 0 : it->second.i;
}
void Animator::SetInteger(std::int32_t id, int value) { params_[id].i = value; }
void Animator::SetTrigger(std::int32_t id) { params_[id].trigger = true; }
void Animator::ResetTrigger(std::int32_t id) { params_[id].trigger = false; }
bool Animator::GetTrigger(std::int32_t id) const {
    auto it = params_.find(id);
    return it != params_.end() && it->second.trigger;
}
void Animator::Rebind() {
    params_.clear();
    state_.clear();
    skeletonBound_ = true;
}
void Animator::Play(std::string_view state) { state_ = std::string(state); }

}  // namespace gulch
