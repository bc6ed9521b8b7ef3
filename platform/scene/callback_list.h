#pragma once
// CallbackList: parameterless callbacks wired in scene data, invoked in order.
// Each entry names a target object, an operation declared by one of its
// components (or by the object itself, like SetActive) and an optional fixed
// argument: {"target": "Town/Shop_Fruit", "call": "UnlockShopItem", "arg": 1}.
// "call" may name the component too: "Shop.UnlockShopItem".
// Typed lists (channel responses) pass the payload to entries without "arg".
#include "platform/reflect/codec.h"

#include <functional>
#include <string>
#include <vector>

namespace gulch {

struct CallbackEntry {
    Ref<Object> target;
    std::string call;
    reflect::Arg arg;
    bool hasArg = false;
};

class CallbackList {
public:
    std::vector<CallbackEntry> entries;

    // Calls every entry (live targets only), then the runtime listeners.
    void Invoke() const;
    // Calls entries; those without a fixed argument get `payload`.
    void Invoke(const reflect::Arg& payload) const;
    void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    bool Empty() const { return entries.empty() && listeners_.empty(); }

    // Finds the object and operation an entry calls; false (and why) if none.
    static bool Resolve(const CallbackEntry& e, Object*& owner, const reflect::OpInfo*& op, std::string* why);

private:
    std::vector<std::function<void()>> listeners_;
};

// A list whose entries may take a payload of type T (channel responses).
template <typename T>
class TypedCallbackList : public CallbackList {};

reflect::Arg ArgFromValue(bool v);
reflect::Arg ArgFromValue(int v);
reflect::Arg ArgFromValue(float v);
reflect::Arg ArgFromValue(const std::string& v);
reflect::Arg ArgFromValue(const Vec2& v);
reflect::Arg ArgFromValue(const Vec3& v);
reflect::Arg ArgFromValue(const Color& v);
reflect::Arg ArgFromValue(const Object* v);
// Converts JSON to an argument of the given kind (object args are resolved by `ctx`).
bool ArgFromJson(const reflect::Json& j, reflect::Arg::Kind kind, const reflect::TypeInfo* objectType,
                 reflect::Arg& out, reflect::ReadContext& ctx);
reflect::Json ArgToJson(const reflect::Arg& a, reflect::WriteContext& ctx);

}  // namespace gulch

namespace gulch::reflect {
template <>
struct Codec<CallbackList> {
    static const ValueType& Type();
    static Json ToJson(const CallbackList& v, WriteContext& c);
    static bool FromJson(const Json& j, CallbackList& v, ReadContext& c);
    static void Copy(const CallbackList& s, CallbackList& d, CopyContext& c);
};
template <typename T>
struct Codec<TypedCallbackList<T>> {
    static const ValueType& Type() { return Codec<CallbackList>::Type(); }
    static Json ToJson(const TypedCallbackList<T>& v, WriteContext& c) { return Codec<CallbackList>::ToJson(v, c); }
    static bool FromJson(const Json& j, TypedCallbackList<T>& v, ReadContext& c) { return Codec<CallbackList>::FromJson(j, v, c); }
    static void Copy(const TypedCallbackList<T>& s, TypedCallbackList<T>& d, CopyContext& c) { Codec<CallbackList>::Copy(s, d, c); }
};
}  // namespace gulch::reflect
