#pragma once
// Pooled objects and their kinds. A PooledObject is handed out and taken back
// by the pools (PoolManager); a PooledObjectSO names the template of one kind.
#include "frame/cached_behaviour.h"
#include "platform/scene/asset.h"

#include <cstdint>

namespace gulch {

class PooledObject : public CachedBehaviour {
    GULCH_OBJECT(PooledObject, CachedBehaviour)
public:
    // Key of the byte-keyed pool it came from (set by that pool); objects of a
    // name-keyed pool keep their template's value.
    std::uint8_t id = 0;

    // Called by the pool each time the object is handed out.
    virtual void OnObjectSpawn() = 0;
    // Called by the pool each time the object is taken back; hides it.
    virtual void OnObjectRelease() = 0;
    // Returns the object to its pool (each kind knows which).
    virtual void Release() = 0;
};

// A kind of pooled object. The asset's name is its pool's key (asset names are unique).
class PooledObjectSO : public Asset {
    GULCH_OBJECT(PooledObjectSO, Asset)
public:
    // The template copied to make objects of this kind (declared as "template").
    Ref<PooledObject> template_;
};

}  // namespace gulch
