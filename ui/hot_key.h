#pragma once
// HotKey: a keyboard key that shows and hides a scene object (the diagnostics label, the debug
// panel). The window hands every key it does not use itself to HotKey::Press by name ("F3").
#include "platform/scene/scene_object.h"

#include <string>
#include <string_view>

namespace gulch {

class HotKey : public Behaviour {
    GULCH_OBJECT(HotKey, Behaviour)
public:
    std::string key;           // the key's name as the window spells it ("F3", "F9", "Tab")
    Ref<SceneObject> target;   // shown and hidden by the key

    // Flips the target's active flag.
    void Toggle();
    // Toggles the targets of every enabled hot key of this name; how many there were.
    static int Press(std::string_view keyName);
};

}  // namespace gulch
