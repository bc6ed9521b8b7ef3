#pragma once
// Halt positions: the markers in front of the sheriff's office and behind the
// stable where allies wait. Markers are copies of a template, children of a
// layout transform (whose layout, if any, arranges them); a building makes one
// per ally slot, and more whenever an ally needs one past the last.
#include "platform/scene/transform.h"

#include <cstddef>
#include <vector>

namespace gulch::halt {

struct Markers {
    std::vector<Ref<Transform>>* list = nullptr;  // the building's haltPositions
    Transform* layout = nullptr;                  // their parent
    Transform* marker = nullptr;                  // the template to copy
};

// Adds markers until the list holds `count`; arranges the layout at once.
void Fill(const Markers& m, int count);
// The marker for slot `index` of the list, made when missing; nullptr
// without a layout or template to make one from.
Transform* At(const Markers& m, std::size_t index);
// Child `index` of the layout, making markers (and listing them) until it exists.
Transform* Child(const Markers& m, std::size_t index);

}  // namespace gulch::halt
