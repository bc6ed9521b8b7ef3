/*
 * Gives each Object an identity made of a slot index and a generation, so an id can be looked up
 * without holding a pointer. Construction claims a slot, and ReleaseIdentity gives it back.
 */
#include "platform/core/object.h"

#include "platform/core/slot_pool.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gulch {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    bool live = false;
};
SlotPool<Slot>& Table() {
    // Created on first use, so an Object built during static initialisation finds it ready.
    static SlotPool<Slot> t(1);  // slot 0 stays empty so a zero id is null
    return t;
}
int g_nextInstanceId = 1;
}  // namespace

Object::Object() : instanceId_(g_nextInstanceId++) {
    SlotPool<Slot>& t = Table();
    std::uint32_t index = t.Acquire();
    t[index].object = this;
    id_ = {index, t[index].generation};
}

Object::~Object() { ReleaseIdentity(); }

void Object::ReleaseIdentity() {
    if (!id_) return;
    SlotPool<Slot>& t = Table();
    if (Slot* s = t.Find(id_.index, id_.generation); s && s->object == this) {
        s->object = nullptr;
        t.Release(id_.index);
    }
    // Clearing the id makes a second call, such as the destructor's after an early release, do
    // nothing.
    id_ = {};
}

Object* Object::Lookup(ObjectId id) {
    const Slot* s = Table().Find(id.index, id.generation);
    return s ? s->object : nullptr;
}

void Object::RefTypeMismatch(const Object& found, const char* expectedType) {
    int status = 0;
    // Returns a malloc'd buffer or null; on null the raw type name is printed.
    char* expected = abi::__cxa_demangle(expectedType, nullptr, nullptr, &status);
    char* actual = abi::__cxa_demangle(typeid(found).name(), nullptr, nullptr, &status);
    std::fprintf(stderr, "Ref<%s> names \"%s\", which is a %s\n", expected ? expected : expectedType,
                 found.GetName().c_str(), actual ? actual : typeid(found).name());
    std::free(expected);
    std::free(actual);
    std::abort();
}

// Reads o itself, so the memory must still exist even if the identity was released.
bool Object::IsLive(const Object* o) { return o && o->id_ && Lookup(o->id_) == o; }

}  // namespace gulch
