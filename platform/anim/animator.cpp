/*
 * Connects a scene object to an animation state machine. Parameter and playback calls first ask
 * Bound(), which keeps anim_ in step with the `controller` name; when it succeeds they go to
 * anim_, otherwise values and the requested state live in loose_ and looseState_. Tick advances
 * anim_, whose events come back through the sink set in Awake to Dispatch, which calls the named
 * operation on the object's behaviours.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animator_system.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(Animator) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("applyRootMotion", &Animator::applyRootMotion);
    t.Op("Rebind", &Animator::Rebind);
    t.Op("Play", static_cast<void (Animator::*)(std::string_view)>(&Animator::Play));
}

void Animator::Awake() {
    anim_.SetEventSink([this](const anim::AnimationEvent& e) { Dispatch(e); });
    Bound();
    if (Engine* e = Engine::Current())
        if (auto* s = e->GetSystem<AnimatorSystem>()) s->Register(*this);
}

void Animator::OnDestroy() {
    if (system_) system_->Unregister(*this);
}

// The equal-name test comes first and spares repeated calls the asset lookup. An empty
// `controller` equals an empty boundName_ and gives false, since no controller is set then.
bool Animator::Bound() const {
    if (controller == boundName_) return anim_.Controller() != nullptr;
    const AnimatorControllerAsset* asset = nullptr;
    if (!controller.empty())
        if (Engine* e = Engine::Current()) asset = e->Assets().Load<AnimatorControllerAsset>(controller);
    if (!asset || !asset->controller) {
        // Not there (yet): stay unbound and look again at the next call.
        if (!controller.empty() && missingName_ != controller) {
            missingName_ = controller;
            log::Warning("Animator on '{}': no animator controller named '{}'", GetName(), controller);
        }
        // A controller bound under the previous name is dropped, and clearing boundName_ makes the
        // next call search again instead of taking the early return.
        if (anim_.Controller()) anim_.SetController(nullptr);
        boundName_.clear();
        return false;
    }
    anim_.SetController(asset->controller);
    boundName_ = controller;
    return true;
}

void Animator::Tick(float dt) {
    // Negative speed counts as 0: dt 0.02 at speed -1 advances by 0, at speed 1.5 by 0.03.
    if (Bound()) anim_.Update(dt * std::max(0.f, speed));
}

void Animator::Dispatch(const anim::AnimationEvent& e) {
    reflect::Arg arg;
    switch (e.argKind) {
        case anim::EventArgKind::None: break;
        // Numbers fill both i and f, whichever kind the event has: int 3 also gives f 3.0, and
        // float 2.7 gives i 2, truncated.
        case anim::EventArgKind::Int: arg.kind = reflect::Arg::Kind::Int; arg.i = e.intArg; arg.f = float(e.intArg); break;
        case anim::EventArgKind::Float: arg.kind = reflect::Arg::Kind::Float; arg.f = e.floatArg; arg.i = int(e.floatArg); break;
        case anim::EventArgKind::String: arg.kind = reflect::Arg::Kind::Text; arg.s = e.stringArg; break;
    }
    // Gather first: an operation may add or remove components.
    receivers_.clear();
    for (const auto& c : GetSceneObject().Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (b->Type().FindOp(e.operation)) receivers_.emplace_back(b);
    if (receivers_.empty()) {
        if (std::find(unheard_.begin(), unheard_.end(), e.operation) == unheard_.end()) {
            unheard_.push_back(e.operation);
            log::Warning("AnimationEvent '{}' on '{}' has no receiver", e.operation, GetName());
        }
        return;
    }
    // An operation may lead back into Dispatch, which clears receivers_, so the loop runs over a
    // local list. Get() is asked per receiver because an earlier operation may have destroyed it.
    // Moving the list back keeps its storage for the next event.
    auto list = std::move(receivers_);
    for (const Ref<Behaviour>& r : list)
        if (Behaviour* b = r.Get())
            if (const reflect::OpInfo* op = b->Type().FindOp(e.operation)) op->invoke(static_cast<Object*>(b), arg);
    receivers_ = std::move(list);
}

float Animator::GetFloat(std::int32_t id) const {
    if (Bound()) return anim_.GetFloat(id);
    auto it = loose_.find(id);
    return it == loose_.end() ? 0.f : it->second.f;
}
void Animator::SetFloat(std::int32_t id, float value) {
    if (Bound()) anim_.SetFloat(id, value);
    else {
        loose_[id].f = value;
        // Velocity is zeroed so that a later damped SetFloat starts from rest at this value.
        loose_[id].velocity = 0;
    }
}
void Animator::SetFloat(std::int32_t id, float value, float dampTime, float dt) {
    if (Bound()) {
        anim_.SetFloat(id, value, dampTime, dt);
        return;
    }
    // A first damped set starts from 0, the value of a new Loose entry; p.velocity carries the
    // motion from call to call.
    Loose& p = loose_[id];
    if (dampTime <= 0) {
        p.f = value;
        p.velocity = 0;
    } else {
        p.f = SmoothDamp(p.f, value, p.velocity, dampTime, dt);
    }
}
bool Animator::HasParameter(std::int32_t id) const {
    const auto* c = Bound() ? anim_.Controller() : nullptr;
    return c && c->FindParameter(id) >= 0;
}
bool Animator::GetBool(std::int32_t id) const {
    if (Bound()) return anim_.GetBool(id);
    auto it = loose_.find(id);
    return it != loose_.end() && it->second.b;
}
void Animator::SetBool(std::int32_t id, bool value) {
    if (Bound()) anim_.SetBool(id, value);
    else loose_[id].b = value;
}
int Animator::GetInteger(std::int32_t id) const {
    if (Bound()) return anim_.GetInteger(id);
    auto it = loose_.find(id);
    return it == loose_.end() ? 0 : it->second.i;
}
void Animator::SetInteger(std::int32_t id, int value) {
    if (Bound()) anim_.SetInteger(id, value);
    else loose_[id].i = value;
}
void Animator::SetTrigger(std::int32_t id) {
    // While unbound the flag stays set until ResetTrigger or Rebind, as no state machine consumes
    // it.
    if (Bound()) anim_.SetTrigger(id);
    else loose_[id].trigger = true;
}
void Animator::ResetTrigger(std::int32_t id) {
    if (Bound()) anim_.ResetTrigger(id);
    else loose_[id].trigger = false;
}
bool Animator::GetTrigger(std::int32_t id) const {
    if (Bound()) return anim_.GetTrigger(id);
    auto it = loose_.find(id);
    return it != loose_.end() && it->second.trigger;
}

void Animator::Rebind() {
    loose_.clear();
    looseState_.clear();
    skeletonBound_ = true;
    if (Bound()) anim_.Rebind();
}

void Animator::ClearSkeletonBinding() {
    skeletonBound_ = false;
    anim_.ClearSkeletonBinding();
}

void Animator::Play(std::string_view state) {
    if (Bound()) anim_.Play(state);
    else looseState_ = std::string(state);
}

const std::string& Animator::CurrentState() const {
    if (!Bound()) return looseState_;
    const anim::AnimatorController* c = anim_.Controller();
    int i = c->FindState(anim_.CurrentStateId());
    static const std::string none;
    return i < 0 ? none : c->States()[static_cast<std::size_t>(i)].name;
}

anim::AnimatorPose Animator::Pose() const {
    // Called for its effect: it binds a changed `controller` name before the pose is read.
    Bound();
    return anim_.Pose();
}

}  // namespace gulch
