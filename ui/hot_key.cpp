/*
 * Press goes through the hot keys it finds and lets each enabled match flip its own target, so
 * several may share one key name.
 */
#include "ui/hot_key.h"

#include "platform/scene/engine.h"

namespace gulch {

GULCH_DEFINE(HotKey) {
    t.Field("key", &HotKey::key);
    t.Field("target", &HotKey::target);
    t.Op("Toggle", &HotKey::Toggle);
}

void HotKey::Toggle() {
    if (SceneObject* o = target.Get()) o->SetActive(!o->ActiveSelf());
}

int HotKey::Press(std::string_view keyName) {
    Engine* engine = Engine::Current();
    if (!engine) return 0;
    int pressed = 0;
    for (HotKey* k : engine->FindObjectsOfType<HotKey>())
        if (k->IsEnabled() && k->key == keyName) {
            // Counted even when the target is empty and Toggle changes nothing.
            k->Toggle();
            ++pressed;
        }
    return pressed;
}

}  // namespace gulch
