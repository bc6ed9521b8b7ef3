/*
 * Stamps a changed transform and its ancestors with one fresh counter value, so a cache can check
 * a single number.
 */
#include "platform/scene/tree_version.h"

#include "platform/scene/transform.h"

namespace gulch {

namespace {
std::uint64_t g_clock = 0;
}  // namespace

std::uint64_t TreeVersion(const Transform& t) { return t.treeVersion_; }

void MarkTreeChanged(const Transform& t) {
    const std::uint64_t stamp = ++g_clock;
    for (const Transform* p = &t; p; p = p->Parent()) p->treeVersion_ = stamp;
}

}  // namespace gulch
