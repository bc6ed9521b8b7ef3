#pragma once
// The shape version of a hierarchy: it changes whenever a child is added,
// removed or moved among its siblings, or a component is added or removed,
// anywhere below (or on) a transform. Values come from one process-wide clock,
// so a subtree never shows an old value again. Caches of a subtree's layout
// (the UI's element lists) key on it; pose changes are Transform::Version. A new
// transform starts at 0, which no stamp ever is.
#include <cstdint>

namespace gulch {

class Transform;

std::uint64_t TreeVersion(const Transform& t);
// Stamps `t` and its ancestors with a new version.
void MarkTreeChanged(const Transform& t);

}  // namespace gulch
