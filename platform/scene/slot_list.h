#pragma once
// SlotList: an ordered list of pointers with O(1) removal. Each element keeps the index of its
// slot (its back-index); removing it leaves a hole, and the holes are squeezed out in one pass,
// keeping order, when someone reads the list or when they reach half of it. Destroying many
// objects of a large scene so costs a constant per object instead of a scan per object.
#include <cstddef>
#include <vector>

namespace gulch {

template <typename T>
class SlotList {
public:
    std::size_t Size() const { return items_.size() - holes_; }
    bool Empty() const { return Size() == 0; }

    // Appends; returns the slot the element must remember.
    std::size_t PushBack(T* item) {
        items_.push_back(item);
        return items_.size() - 1;
    }

    // Empties `slot`; a hole at the end is dropped at once. True when the list has become
    // sparse and the owner should compact it (it alone can renumber the back-indices).
    bool Remove(std::size_t slot, const T* item) {
        if (slot >= items_.size() || items_[slot] != item) return false;
        if (slot + 1 == items_.size()) {
            items_.pop_back();
            while (!items_.empty() && !items_.back()) {
                items_.pop_back();
                --holes_;
            }
            return false;
        }
        items_[slot] = nullptr;
        ++holes_;
        return holes_ >= 16 && holes_ * 2 >= items_.size();
    }

    bool HasHoles() const { return holes_ != 0; }
    void Reserve(std::size_t n) { items_.reserve(n); }

    // Squeezes out the holes in order; `renumber(item, slot)` updates each back-index.
    template <typename F>
    void Compact(F&& renumber) {
        if (!holes_) return;
        std::size_t out = 0;
        for (T* item : items_)
            if (item) {
                items_[out] = item;
                renumber(*item, out);
                ++out;
            }
        items_.resize(out);
        holes_ = 0;
    }

    // The elements in order; only valid without holes (compact first).
    std::vector<T*>& Items() { return items_; }
    const std::vector<T*>& Items() const { return items_; }

private:
    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

}  // namespace gulch
