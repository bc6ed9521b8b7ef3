/*
 * Fills both cached references in Awake; code that reads them, in derived classes too, must run
 * after it.
 */
#include "frame/cached_behaviour.h"

namespace gulch {

GULCH_DEFINE(CachedBehaviour) {
    t.Field("CachedTransform", &CachedBehaviour::CachedTransform);
    t.Field("CachedSceneObject", &CachedBehaviour::CachedSceneObject);
}

void CachedBehaviour::Awake() {
    CachedTransform = &GetTransform();
    CachedSceneObject = &GetSceneObject();
}

}  // namespace gulch
