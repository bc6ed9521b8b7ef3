#pragma once
// CachedBehaviour: the base of most of the game's behaviours. It caches its own
// transform and scene object in its creation step.
#include "platform/scene/scene_object.h"

namespace gulch {

class CachedBehaviour : public Behaviour {
    GULCH_OBJECT(CachedBehaviour, Behaviour)
public:
    Ref<Transform> CachedTransform;       // its own transform, set on creation
    Ref<SceneObject> CachedSceneObject;   // the scene object it is attached to, set on creation

    // Fills both caches. Derived classes that override it call it first.
    void Awake() override;

protected:
    CachedBehaviour() = default;
};

}  // namespace gulch
