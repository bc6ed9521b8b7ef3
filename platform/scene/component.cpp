#include "platform/scene/component.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace gulch {

const reflect::TypeInfo& Component::StaticType() {
    static reflect::TypeInfo* info = [] {
        auto* t = new reflect::TypeInfo("Component", nullptr, reflect::TypeKind::Component);
        t->Register();
        return t;
    }();
    return *info;
}

GULCH_DEFINE(Behaviour) {
    t.Op("SetEnabled", &Behaviour::SetEnabled);
    t.Op("StopAllRoutines", &Behaviour::StopAllRoutines);
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
const std::string& Component::GetName() const { return owner_->GetName(); }
const std::string& Component::Tag() const { return owner_->Tag(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (Engine* e = Engine::Current()) e->OnBehaviourEnabledChanged(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Engine* e = Engine::Current();
    if (!e || destroyed_ || !GetSceneObject().ActiveInHierarchy()) {
        log::Warning("Routine couldn't be started because the object '{}' is inactive.", GetName());
        return {};
    }
    if (routines_.size() == routines_.capacity()) {
        // Full: the ended ones go before the list grows, and a first routine gets room for
        // several, so a behaviour that starts one routine after another takes heap once at most.
        auto& s = e->Routines();
        std::erase_if(routines_, [&](RoutineHandle h) { return !s.IsRunning(h); });
        if (routines_.size() == routines_.capacity())
            routines_.reserve(std::max<std::size_t>(8, 2 * routines_.capacity()));
    }
    Scheduler& s = e->Routines();
    RoutineHandle h = s.Create(std::move(routine), Id());
    if (!h) return {};
    // Listed before its first run: if that run deactivates or destroys the
    // object, or calls StopAllRoutines, the routine is stopped with the rest.
    routines_.push_back(h);
    return s.Run(h) ? h : RoutineHandle{};
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
    if (Engine* e = Engine::Current()) e->Routines().Stop(handle);
    std::erase(routines_, handle);
    handle = {};
}

void Behaviour::StopAllRoutines() {
    Engine* e = Engine::Current();
    // Stopping may run no code of ours, but copy anyway: a frame's destructor could start one.
    auto list = std::move(routines_);
    routines_.clear();
    if (e)
        for (RoutineHandle h : list) e->Routines().Stop(h);
    // The list keeps its room: pooled objects are hidden after each use and
    // start a routine again at the next, without allocating.
    if (routines_.empty()) {
        list.clear();
        routines_.swap(list);
    }
}

void Behaviour::Invoke(std::string_view op, float delay) {
    if (Engine* e = Engine::Current()) e->AddInvoke(*this, op, delay, 0.f);
}
void Behaviour::InvokeRepeating(std::string_view op, float delay, float repeat) {
    if (Engine* e = Engine::Current()) e->AddInvoke(*this, op, delay, repeat > 0 ? repeat : 0.f);
}
void Behaviour::CancelInvoke(std::string_view op) {
    if (Engine* e = Engine::Current()) e->CancelInvoke(*this, op);
}
bool Behaviour::IsInvoking(std::string_view op) const {
    Engine* e = Engine::Current();
    return e && e->IsInvoking(*this, op);
}

}  // namespace gulch
