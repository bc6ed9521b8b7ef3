#pragma once
// Components live on scene objects; behaviours are components with the
// lifecycle calls of the frame loop.
#include "platform/core/object.h"
#include "platform/reflect/declare.h"
#include "platform/routine/routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace gulch {

class SceneObject;
class Transform;
class Collider;  // physics module
class Engine;
struct BehaviourOrder;

class Component : public Object {
public:
    static constexpr reflect::TypeKind kTypeKind = reflect::TypeKind::Component;
    using GulchDeclaredSelf = Component;  // the nearest declared base of what derives from it
    static const reflect::TypeInfo& StaticType();

    SceneObject& GetSceneObject() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& GetName() const override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner_ = nullptr;
};

// Base of every script component. Hooks run on the engine's main thread in the
// order of "One frame" (DESIGN.md); the execution order of a class (declared
// with t.Order(n)) sorts creation, enabling, first-frame and per-frame calls.
class Behaviour : public Component {
public:
    using Super = Component;
    using GulchDeclaredSelf = Behaviour;  // the nearest declared base of what derives from it
    static const reflect::TypeInfo& StaticType();
    const reflect::TypeInfo& Type() const override { return StaticType(); }

    // Disabling stops the lifecycle calls but not the routines.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabledCalled_; }

    // Starts a routine owned by this behaviour (runs at once up to its first
    // wait). Routines stop when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);  // also clears the handle
    void StopAllRoutines();
    // Room for this many routines listed at once, made now (at creation), for behaviours that
    // start their first routine in the middle of play: the list then never grows there.
    void ReserveRoutines(std::size_t count) { routines_.reserve(count); }

    // Named delayed invocation of a declared operation (game-time seconds).
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view operation = {});
    bool IsInvoking(std::string_view operation = {}) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend struct BehaviourOrder;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    std::uint64_t sequence_ = 0;  // creation order, ties within an execution order
    int order_ = 0;
    std::uint8_t lists_ = 0;  // the engine's behaviour lists this one joins (bit per list)
    std::size_t listSlot_[4] = {~std::size_t{0}, ~std::size_t{0}, ~std::size_t{0}, ~std::size_t{0}};
    std::vector<RoutineHandle> routines_;
};

}  // namespace gulch
