#pragma once
// The game's event channels, their listeners and their responses (typed
// callback lists whose entries take the payload). VoidEvent, ColorEvent,
// Vector2Event and Vector3Event can also be raised without a payload.
#include "frame/game_event.h"
#include "platform/scene/scene_object.h"

#include <string>

namespace gulch {

class ShopQueue;  // the commerce module's queue at a shop counter

using VoidResponse = TypedCallbackList<Void>;
using BoolResponse = TypedCallbackList<bool>;
using IntResponse = TypedCallbackList<int>;
using FloatResponse = TypedCallbackList<float>;
using StringResponse = TypedCallbackList<std::string>;
using TransformResponse = TypedCallbackList<Ref<Transform>>;
using SceneObjectResponse = TypedCallbackList<Ref<SceneObject>>;
using ShopQueueResponse = TypedCallbackList<Ref<ShopQueue>>;
using ColorResponse = TypedCallbackList<Color>;
using Vector2Response = TypedCallbackList<Vec2>;
using Vector3Response = TypedCallbackList<Vec3>;

class VoidEvent : public BaseGameEvent<Void> {
    GULCH_OBJECT(VoidEvent, BaseGameEvent<Void>)
public:
    using BaseGameEvent<Void>::Raise;
    // Raises with the empty value.
    void Raise() { Raise(Void{}); }
};

class BoolEvent : public BaseGameEvent<bool> {
    GULCH_OBJECT(BoolEvent, BaseGameEvent<bool>)
};

class IntEvent : public BaseGameEvent<int> {
    GULCH_OBJECT(IntEvent, BaseGameEvent<int>)
};

class FloatEvent : public BaseGameEvent<float> {
    GULCH_OBJECT(FloatEvent, BaseGameEvent<float>)
};

class StringEvent : public BaseGameEvent<std::string> {
    GULCH_OBJECT(StringEvent, BaseGameEvent<std::string>)
};

class TransformEvent : public BaseGameEvent<Ref<Transform>> {
    GULCH_OBJECT(TransformEvent, BaseGameEvent<Ref<Transform>>)
};

class SceneObjectEvent : public BaseGameEvent<Ref<SceneObject>> {
    GULCH_OBJECT(SceneObjectEvent, BaseGameEvent<Ref<SceneObject>>)
};

// Raised by a queue calling for a customer; the payload is the queue. Raising
// from code needs ShopQueue complete (Ref<ShopQueue> from a ShopQueue*).
class ShopQueueEvent : public BaseGameEvent<Ref<ShopQueue>> {
    GULCH_OBJECT(ShopQueueEvent, BaseGameEvent<Ref<ShopQueue>>)
};

class ColorEvent : public BaseGameEvent<Color> {
    GULCH_OBJECT(ColorEvent, BaseGameEvent<Color>)
public:
    using BaseGameEvent<Color>::Raise;
    // Raises with opaque white.
    void Raise() { Raise(Color::White()); }
};

class Vector2Event : public BaseGameEvent<Vec2> {
    GULCH_OBJECT(Vector2Event, BaseGameEvent<Vec2>)
public:
    using BaseGameEvent<Vec2>::Raise;
    // Raises with the zero vector.
    void Raise() { Raise(Vec2(0.f)); }
};

class Vector3Event : public BaseGameEvent<Vec3> {
    GULCH_OBJECT(Vector3Event, BaseGameEvent<Vec3>)
public:
    using BaseGameEvent<Vec3>::Raise;
    // Raises with the zero vector.
    void Raise() { Raise(Vec3(0.f)); }
};

// Listeners: a channel field and a response field (order -1, see game_event.h).
#define GULCH_EVENT_LISTENER(Name_, T_, E_, R_)                  \
    class Name_ : public BaseGameEventListener<T_, E_, R_> {     \
        using ListenerBase = BaseGameEventListener<T_, E_, R_>;  \
        GULCH_OBJECT(Name_, ListenerBase)                        \
    }

GULCH_EVENT_LISTENER(VoidEventListener, Void, VoidEvent, VoidResponse);
GULCH_EVENT_LISTENER(BoolEventListener, bool, BoolEvent, BoolResponse);
GULCH_EVENT_LISTENER(IntEventListener, int, IntEvent, IntResponse);
GULCH_EVENT_LISTENER(FloatEventListener, float, FloatEvent, FloatResponse);
GULCH_EVENT_LISTENER(StringEventListener, std::string, StringEvent, StringResponse);
GULCH_EVENT_LISTENER(TransformEventListener, Ref<Transform>, TransformEvent, TransformResponse);
GULCH_EVENT_LISTENER(SceneObjectEventListener, Ref<SceneObject>, SceneObjectEvent, SceneObjectResponse);
GULCH_EVENT_LISTENER(ShopQueueEventListener, Ref<ShopQueue>, ShopQueueEvent, ShopQueueResponse);
GULCH_EVENT_LISTENER(ColorEventListener, Color, ColorEvent, ColorResponse);
GULCH_EVENT_LISTENER(Vector2EventListener, Vec2, Vector2Event, Vector2Response);
GULCH_EVENT_LISTENER(Vector3EventListener, Vec3, Vector3Event, Vector3Response);

#undef GULCH_EVENT_LISTENER

}  // namespace gulch
