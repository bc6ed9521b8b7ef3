#include "platform/scene/tree_version.h"

#include "platform/scene/transform.h"

#include <unordered_map>

namespace gulch {

namespace {
// Kept beside the transforms: only those that ever had a change below them
// have an entry, and a steady frame adds none.
std::unordered_map<const Transform*, std::uint64_t>& Versions() {
    static std::unordered_map<const Transform*, std::uint64_t> v;
    return v;
}
std::uint64_t g_clock = 0;
}  // namespace

std::uint64_t TreeVersion(const Transform& t) {
    const auto& v = Versions();
    auto it = v.find(&t);
    return it == v.end() ? 0 : it->second;
}

void MarkTreeChanged(const Transform& t) {
    const std::uint64_t stamp = ++g_clock;
    auto& v = Versions();
    for (const Transform* p = &t; p; p = p->Parent()) v[p] = stamp;
}

void ForgetTreeVersion(const Transform& t) { Versions().erase(&t); }

}  // namespace gulch
