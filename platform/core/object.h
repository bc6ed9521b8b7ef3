#pragma once
// Object: the base of everything with an identity the engine tracks —
// scene objects, components and shared assets. Every live object has a slot in
// one table; a Ref<T> names a slot and its generation, so a reference to a
// destroyed object reads as empty instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <cstddef>

namespace gulch {

namespace reflect { class TypeInfo; }

struct ObjectId {
    std::uint32_t index = 0;  // 0 is never a valid slot
    std::uint32_t generation = 0;
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
    explicit constexpr operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // A process-unique number, stable for the object's life (tween ids use it).
    int GetInstanceID() const { return instanceId_; }
    // The declared type of this object (reflect/), for fields, copies and bindings.
    virtual const reflect::TypeInfo& Type() const = 0;
    // Display name: a scene object's name; a component's is its object's name.
    virtual const std::string& GetName() const = 0;

    // False once the object has been destroyed (the slot was released).
    static bool IsLive(const Object* o);
    static Object* Lookup(ObjectId id);
    // Debug builds: a Ref<T> found an object that is no T. Names both and aborts.
    [[noreturn]] static void RefTypeMismatch(const Object& found, const char* expectedType);

protected:
    // Releases the slot early: every Ref to this object reads as empty from now on.
    void ReleaseIdentity();

private:
    ObjectId id_;
    int instanceId_;
};

// A weak reference. Get() returns nullptr once the target is destroyed, so
// "live" (not null and not destroyed) is one test: `if (ref)`.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->Id() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

    T* Get() const {
        Object* o = Object::Lookup(id_);
#ifndef NDEBUG
        // Loaders and copiers fill ids without a typed pointer: catch one of another type.
        if (o && !dynamic_cast<T*>(o)) Object::RefTypeMismatch(*o, typeid(T).name());
#endif
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }
    // For the loaders and copiers that fill references without a typed pointer.
    void AssignId(ObjectId id) { id_ = id; }
    ObjectId* MutableId() { return &id_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId id_;
};

}  // namespace gulch
