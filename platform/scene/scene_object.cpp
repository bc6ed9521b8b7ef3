/*
 * Manages what a scene object owns and whether it is active. Both ways of adding a component end
 * in Attach, which takes ownership, stamps the hierarchy as changed and then tells the current
 * engine, if there is one. Activity changes go through the engine in the same way.
 */
#include "platform/scene/scene_object.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/tree_version.h"

namespace gulch {

const reflect::TypeInfo& SceneObject::StaticType() {
    static reflect::TypeInfo* info = [] {
        auto* t = new reflect::TypeInfo("SceneObject", nullptr, reflect::TypeKind::SceneObject);
        reflect::TypeInfo::Builder<SceneObject> b(*t);
        b.Op("SetActive", &SceneObject::SetActive);
        t->Register();
        return t;
    }();
    return *info;
}
[[maybe_unused]] static const bool g_sceneObjectRegistered = (SceneObject::StaticType(), true);

SceneObject::~SceneObject() {
    // Components go before the object's own identity; the transform last.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Without an engine only the object's own flag changes; activeInHierarchy_ keeps its value.
    if (Engine* e = Engine::Current()) e->SetActiveInternal(*this, active);
    else activeSelf_ = active;
}

void SceneObject::Attach(Component* c) {
    c->owner_ = this;
    components_.emplace_back(c);
    // Dereferences transform_, so that pointer must be set before anything is attached.
    MarkTreeChanged(*transform_);
    if (Engine* e = Engine::Current()) e->OnComponentAttached(c);
}

Component* SceneObject::AddComponent(const reflect::TypeInfo& type) {
    if (type.Kind() != reflect::TypeKind::Component || type.IsAbstract()) {
        log::Error("'{}' is not a component type that can be added", type.Name());
        return nullptr;
    }
    auto* c = static_cast<Component*>(type.CreateObject());
    if (!c) return nullptr;
    Attach(c);
    return c;
}

Component* SceneObject::GetComponent(const reflect::TypeInfo& type) const {
    for (auto& c : components_)
        if (c->Type().IsA(type)) return c.get();
    return nullptr;
}

}  // namespace gulch
