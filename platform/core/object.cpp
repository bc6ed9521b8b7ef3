#include "platform/core/object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gulch {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{1};  // slot 0 stays empty so a zero id is null
    std::vector<std::uint32_t> free;
};
Table& T() {
    static Table t;
    return t;
}
int g_nextInstanceId = 1;
}  // namespace

Object::Object() : instanceId_(g_nextInstanceId++) {
    Table& t = T();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
}

Object::~Object() { ReleaseIdentity(); }

void Object::ReleaseIdentity() {
    if (!id_) return;
    Table& t = T();
    Slot& s = t.slots[id_.index];
    if (s.object == this && s.generation == id_.generation) {
        s.object = nullptr;
        ++s.generation;
        t.free.push_back(id_.index);
    }
    id_ = {};
}

Object* Object::Lookup(ObjectId id) {
    if (!id) return nullptr;
    Table& t = T();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

void Object::RefTypeMismatch(const Object& found, const char* expectedType) {
    int status = 0;
    char* expected = abi::__cxa_demangle(expectedType, nullptr, nullptr, &status);
    char* actual = abi::__cxa_demangle(typeid(found).name(), nullptr, nullptr, &status);
    std::fprintf(stderr, "Ref<%s> names \"%s\", which is a %s\n", expected ? expected : expectedType,
                 found.GetName().c_str(), actual ? actual : typeid(found).name());
    std::free(expected);
    std::free(actual);
    std::abort();
}

bool Object::IsLive(const Object* o) { return o && o->id_ && Lookup(o->id_) == o; }

}  // namespace gulch
