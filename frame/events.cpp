/*
 * Registers the channel and listener types with the object system. Each channel except the queue's
 * also gets a Raise operation, through which a callback wired in the scene can send a payload; the
 * listeners add no entries of their own here.
 */
#include "frame/events.h"

namespace gulch {

// Channels declare Raise so that scene callbacks (buttons, pads) can raise them.
// The queue's channel cannot: its payload type is not known here.
GULCH_DEFINE(VoidEvent) { t.Op("Raise", static_cast<void (VoidEvent::*)()>(&VoidEvent::Raise)); }
GULCH_DEFINE(BoolEvent) { t.Op("Raise", &BoolEvent::Raise); }
GULCH_DEFINE(IntEvent) { t.Op("Raise", &IntEvent::Raise); }
GULCH_DEFINE(FloatEvent) { t.Op("Raise", &FloatEvent::Raise); }
GULCH_DEFINE(StringEvent) { t.Op("Raise", &StringEvent::Raise); }
GULCH_DEFINE(TransformEvent) { t.Op("Raise", &TransformEvent::Raise); }
GULCH_DEFINE(SceneObjectEvent) { t.Op("Raise", &SceneObjectEvent::Raise); }
GULCH_DEFINE(ShopQueueEvent) {}
// This channel has Raise both with and without a payload, so the cast is needed to choose one. It
// names the base class because a using declaration leaves the function a member of that base.
GULCH_DEFINE(ColorEvent) { t.Op("Raise", static_cast<void (BaseGameEvent<Color>::*)(Color)>(&ColorEvent::Raise)); }
GULCH_DEFINE(Vector2Event) { t.Op("Raise", static_cast<void (BaseGameEvent<Vec2>::*)(Vec2)>(&Vector2Event::Raise)); }
GULCH_DEFINE(Vector3Event) { t.Op("Raise", static_cast<void (BaseGameEvent<Vec3>::*)(Vec3)>(&Vector3Event::Raise)); }

GULCH_DEFINE(VoidEventListener) {}
GULCH_DEFINE(BoolEventListener) {}
GULCH_DEFINE(IntEventListener) {}
GULCH_DEFINE(FloatEventListener) {}
GULCH_DEFINE(StringEventListener) {}
GULCH_DEFINE(TransformEventListener) {}
GULCH_DEFINE(SceneObjectEventListener) {}
GULCH_DEFINE(ShopQueueEventListener) {}
GULCH_DEFINE(ColorEventListener) {}
GULCH_DEFINE(Vector2EventListener) {}
GULCH_DEFINE(Vector3EventListener) {}

}  // namespace gulch
