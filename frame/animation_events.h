#pragma once
// AnimationEvents: lets events placed on animation clips fire callback lists
// wired in the scene, chosen by index.
#include "platform/scene/callback_list.h"
#include "platform/scene/scene_object.h"

#include <vector>

namespace gulch {

class AnimationEvents : public Behaviour {
    GULCH_OBJECT(AnimationEvents, Behaviour)
public:
    // Editor-set; an event picks one by index.
    std::vector<CallbackList> callbackLists;

    // Invokes callbackLists[eventIndex]. An index outside the list is a scene
    // set-up error: it is logged and nothing is called.
    void InvokeEventByIndex(int eventIndex);
};

}  // namespace gulch
