/*
 * Registers the callback lists and their invoke operation by name, and checks the index while it
 * is still signed, so a negative one is logged instead of becoming a huge unsigned index.
 */
#include "frame/animation_events.h"

#include "platform/core/log.h"

namespace gulch {

GULCH_DEFINE(AnimationEvents) {
    t.Field("callbackLists", &AnimationEvents::callbackLists);
    t.Op("InvokeEventByIndex", &AnimationEvents::InvokeEventByIndex);
}

void AnimationEvents::InvokeEventByIndex(int eventIndex) {
    if (eventIndex < 0 || eventIndex >= static_cast<int>(callbackLists.size())) {
        log::Error("'{}': animation event index {} is outside its {} callback lists", GetName(), eventIndex,
                   callbackLists.size());
        return;
    }
    callbackLists[static_cast<std::size_t>(eventIndex)].Invoke();
}

}  // namespace gulch
