#pragma once
// An unordered list of registered items that remember their own index, so
// adding and removing are O(1): systems keep their components this way.
#include <cstddef>
#include <vector>

namespace gulch {

template <typename T>
void SlotListAdd(std::vector<T*>& list, T& item, std::size_t T::*slot) {
    item.*slot = list.size();
    list.push_back(&item);
}

// Moves the last item into the removed one's place.
template <typename T>
void SlotListRemove(std::vector<T*>& list, T& item, std::size_t T::*slot) {
    T* last = list.back();
    list[item.*slot] = last;
    last->*slot = item.*slot;
    list.pop_back();
}

}  // namespace gulch
