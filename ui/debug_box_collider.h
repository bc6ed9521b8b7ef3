#pragma once
// DebugBoxCollider: an authoring aid that outlines its object's box collider (the collider's
// size times the object's local scale, in the object's position and rotation) while the debug
// view is on. The outline is twelve thin edges drawn in `gizmoColor`.
#include "platform/scene/scene_object.h"

namespace gulch {

class BoxCollider;

class DebugBoxCollider : public Behaviour {
    GULCH_OBJECT(DebugBoxCollider, Behaviour)
public:
    Ref<BoxCollider> col;                  // filled from its object when empty
    Color gizmoColor{0.f, 0.f, 0.f, 1.f};  // opaque black

    // The debug view: every DebugBoxCollider shows its outline while it is on.
    static void SetDebugView(bool on) { debugView_ = on; }
    static bool DebugView() { return debugView_; }
    // Flips the debug view (bound to the debug panel's key and button).
    void ToggleDebugView() { debugView_ = !debugView_; }

    bool OutlineShown() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void BuildOutline();
    static inline bool debugView_ = false;
    Ref<SceneObject> outline_;
};

}  // namespace gulch
