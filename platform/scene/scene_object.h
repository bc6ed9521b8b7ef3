#pragma once
// SceneObject: a named entity with a transform, components, a tag, a layer and
// an active flag. Effective activity is its own flag and every parent's.
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace gulch {

enum class SceneSlot : std::uint8_t { Active, Persistent, Template };

class SceneObject final : public Object {
public:
    static constexpr reflect::TypeKind kTypeKind = reflect::TypeKind::SceneObject;
    using GulchDeclaredSelf = SceneObject;  // the nearest declared base of what derives from it
    static const reflect::TypeInfo& StaticType();
    const reflect::TypeInfo& Type() const override { return StaticType(); }
    ~SceneObject() override;

    const std::string& GetName() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Own flag and effective activity (own flag and all parents').
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return *transform_; }
    const Transform& GetTransform() const { return *transform_; }

    // Adds a component; its creation call runs at once if the object is active.
    template <typename T>
    T* AddComponent() {
        auto* c = new T();
        Attach(c);
        return c;
    }
    Component* AddComponent(const reflect::TypeInfo& type);
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    Component* GetComponent(const reflect::TypeInfo& type) const;
    // This object and its descendants, depth first in sibling order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    SceneSlot Slot() const { return slot_; }
    bool IsTemplate() const { return slot_ == SceneSlot::Template; }
    // Marked for destruction at the end of this frame.
    bool IsDestroying() const { return destroying_; }

private:
    friend class Engine;
    friend class Transform;
    SceneObject() = default;
    void Attach(Component* c);
    template <typename T, typename F>
    void Visit(bool includeInactive, F&& f) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    SceneSlot slot_ = SceneSlot::Active;
    // Which of the engine's root lists holds this object (-1: none, it has a parent) and where.
    int rootList_ = -1;
    std::size_t rootSlot_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t sequence_ = 0;
};

template <typename T, typename F>
void SceneObject::Visit(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            if (!f(t)) return;
    for (Transform* child : transform_->Children()) child->GetSceneObject().Visit<T>(includeInactive, f);
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    // Depth-first, stopping at the first match.
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
        if (T* t = child->GetSceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Visit<T>(includeInactive, [&](T* t) { out.push_back(t); return true; });
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent())
        if (T* c = t->GetSceneObject().GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace gulch
