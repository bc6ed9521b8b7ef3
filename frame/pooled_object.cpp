/*
 * Describes pooled objects and their kinds to reflection, including the Release operation.
 */
#include "frame/pooled_object.h"

namespace gulch {

GULCH_DEFINE(PooledObject) {
    t.Field("id", &PooledObject::id);
    t.Op("Release", &PooledObject::Release);
}

GULCH_DEFINE(PooledObjectSO) { t.Field("template", &PooledObjectSO::template_); }

}  // namespace gulch
