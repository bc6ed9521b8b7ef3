#pragma once
// Event channels: shared assets that listener behaviours register with while
// they are enabled. Raising a channel calls every registered listener, the
// last registered first; each listener invokes its scene-wired response with
// the payload. Payloads that are objects travel as Ref<T>, so a channel can
// carry a type this header has never seen.
#include "frame/template_type.h"
#include "frame/type_name.h"
#include "platform/scene/asset.h"
#include "platform/scene/callback_list.h"
#include "platform/scene/component.h"

#include <algorithm>
#include <vector>

namespace gulch {

// The payload of channels that carry nothing.
struct Void {
    friend constexpr bool operator==(Void, Void) = default;
};

template <typename T>
class BaseGameEvent;

// A listener remembers the channels it joined, so that destroying it while registered
// (without its disabling step) takes it off them instead of leaving a dangling entry.
template <typename T>
class IGameEventListener {
public:
    IGameEventListener() = default;
    IGameEventListener(const IGameEventListener&) {}  // a copy has joined nothing
    IGameEventListener& operator=(const IGameEventListener&) { return *this; }
    virtual ~IGameEventListener();
    virtual void OnEventRaised(T item) = 0;

private:
    friend class BaseGameEvent<T>;
    std::vector<BaseGameEvent<T>*> joined_;
};

// A payload as the argument of a callback-list entry.
inline reflect::Arg PayloadArg(Void) { return {}; }
inline reflect::Arg PayloadArg(bool v) { return ArgFromValue(v); }
inline reflect::Arg PayloadArg(int v) { return ArgFromValue(v); }
inline reflect::Arg PayloadArg(float v) { return ArgFromValue(v); }
inline reflect::Arg PayloadArg(const std::string& v) { return ArgFromValue(v); }
inline reflect::Arg PayloadArg(const Vec2& v) { return ArgFromValue(v); }
inline reflect::Arg PayloadArg(const Vec3& v) { return ArgFromValue(v); }
inline reflect::Arg PayloadArg(const Color& v) { return ArgFromValue(v); }
template <typename U>
reflect::Arg PayloadArg(const Ref<U>& v) {
    reflect::Arg a;
    a.kind = reflect::Arg::Kind::Object;
    a.object = v.Id();
    return a;
}

template <typename T>
class BaseGameEvent : public Asset {
    GULCH_TEMPLATE_OBJECT(BaseGameEvent, Asset)
public:
    ~BaseGameEvent() override {
        for (IGameEventListener<T>* l : _eventListeners)
            if (l) Forget(l->joined_, this);
    }

    // Calls OnEventRaised(item) on the listeners from the last position down to
    // the first. Positions stay put during a raise: a listener that leaves (itself
    // or another, by a response) leaves a gap that is skipped and closed once the
    // outermost raise ends, so every listener still registered is called exactly
    // once, and one registered during the raise is not called by it.
    void Raise(T item) {
        ++raising_;
        for (std::size_t i = _eventListeners.size(); i-- > 0;)
            if (IGameEventListener<T>* l = _eventListeners[i]) l->OnEventRaised(item);
        if (--raising_ == 0 && gaps_) {
            std::erase(_eventListeners, nullptr);
            gaps_ = false;
        }
    }
    // Appends the listener unless it is already registered.
    void RegisterListener(IGameEventListener<T>* listener) {
        if (!listener || std::find(_eventListeners.begin(), _eventListeners.end(), listener) != _eventListeners.end())
            return;
        _eventListeners.push_back(listener);
        listener->joined_.push_back(this);
    }
    // Removes the listener if it is registered.
    void UnregisterListener(IGameEventListener<T>* listener) {
        if (!listener) return;
        auto it = std::find(_eventListeners.begin(), _eventListeners.end(), listener);
        if (it == _eventListeners.end()) return;
        Forget(listener->joined_, this);
        if (raising_) {
            *it = nullptr;
            gaps_ = true;
        } else {
            _eventListeners.erase(it);
        }
    }
    std::size_t ListenerCount() const {
        return static_cast<std::size_t>(std::count_if(_eventListeners.begin(), _eventListeners.end(),
                                                      [](auto* l) { return l != nullptr; }));
    }

    static std::string TemplateTypeName() { return "BaseGameEvent<" + std::string(TypeFullName<T>()) + ">"; }
    static void DescribeType(reflect::TypeInfo::Builder<BaseGameEvent>&) {}

protected:
    BaseGameEvent() { _eventListeners.reserve(8); }

private:
    template <typename V, typename X>
    static void Forget(std::vector<V*>& list, X* item) {
        if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
    }

    // Never saved: it lives as long as the asset is loaded. Null entries are the
    // gaps left by listeners that left during a raise.
    std::vector<IGameEventListener<T>*> _eventListeners;
    int raising_ = 0;    // nested raises under way
    bool gaps_ = false;  // a listener left during a raise
};

template <typename T>
IGameEventListener<T>::~IGameEventListener() {
    // Leaving edits joined_: walk a copy.
    auto channels = joined_;
    for (BaseGameEvent<T>* c : channels) c->UnregisterListener(this);
}

// A listener behaviour (order -1, so listeners register before any
// default-order behaviour can raise). E is the channel type, R the response.
template <typename T, typename E, typename R>
class BaseGameEventListener : public Behaviour, public IGameEventListener<T> {
    GULCH_TEMPLATE_OBJECT(BaseGameEventListener, Behaviour)
public:
    Ref<E> gameEvent;  // the channel it listens to, may be empty (editor-set)
    R response;        // invoked with the payload (editor-set)

    // Registers with gameEvent, if set.
    void OnEnable() override {
        if (E* e = gameEvent.Get()) {
            e->RegisterListener(this);
            registered_ = e;
        }
    }
    // Unregisters from gameEvent, if set, and from the channel it joined when
    // enabled if the scene rewired it meanwhile: no channel keeps a stale entry.
    void OnDisable() override {
        if (E* e = gameEvent.Get()) e->UnregisterListener(this);
        if (E* e = registered_.Get()) e->UnregisterListener(this);
        registered_.Reset();
    }
    // Invokes the response's callbacks in order with the payload. A callback may
    // destroy this listener: nothing of it is read once the callbacks start.
    void OnEventRaised(T item) override { response.Invoke(PayloadArg(item)); }

    static std::string TemplateTypeName() { return "BaseGameEventListener<" + E::StaticType().Name() + ">"; }
    static void DescribeType(reflect::TypeInfo::Builder<BaseGameEventListener>& t) {
        t.Order(-1);
        t.Field("gameEvent", &BaseGameEventListener::gameEvent);
        t.Field("response", &BaseGameEventListener::response);
    }

protected:
    BaseGameEventListener() = default;

private:
    Ref<E> registered_;
};

}  // namespace gulch
