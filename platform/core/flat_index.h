#pragma once
// An open-addressing map from non-zero 64-bit keys to 32-bit values in one
// flat array: no allocation per entry, so inserting and erasing a bounded set
// of keys again and again (tweens started on objects every frame) never
// touches the heap once the array has grown to the working size. Key 0 marks
// an empty cell and cannot be stored.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gulch {

class FlatIndex64 {
public:
    // The value stored under `key`, or null.
    std::uint32_t* Find(std::uint64_t key) {
        if (cells_.empty() || key == 0) return nullptr;
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = Home(key) & mask;; i = (i + 1) & mask) {
            if (cells_[i].key == key) return &cells_[i].value;
            if (cells_[i].key == 0) return nullptr;
        }
    }
    // Stores key -> value unless the key is present; the stored value and
    // whether it was inserted now.
    std::pair<std::uint32_t*, bool> TryEmplace(std::uint64_t key, std::uint32_t value) {
        if (std::uint32_t* found = Find(key)) return {found, false};
        if ((size_ + 1) * 2 > cells_.size()) Grow();
        const std::size_t mask = cells_.size() - 1;
        std::size_t i = Home(key) & mask;
        while (cells_[i].key != 0) i = (i + 1) & mask;
        cells_[i] = {key, value};
        ++size_;
        return {&cells_[i].value, true};
    }
    void Erase(std::uint64_t key) {
        if (cells_.empty() || key == 0) return;
        const std::size_t mask = cells_.size() - 1;
        std::size_t i = Home(key) & mask;
        while (cells_[i].key != key) {
            if (cells_[i].key == 0) return;
            i = (i + 1) & mask;
        }
        // Backward shift: later cells of the same run move up into the gap
        // unless their home lies between the gap and them, so no tombstones.
        for (std::size_t j = (i + 1) & mask; cells_[j].key != 0; j = (j + 1) & mask) {
            const std::size_t home = Home(cells_[j].key) & mask;
            const bool homeInGap = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!homeInGap) {
                cells_[i] = cells_[j];
                i = j;
            }
        }
        cells_[i] = {};
        --size_;
    }
    std::size_t Size() const { return size_; }

private:
    struct Cell {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
    };
    static std::size_t Home(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    void Grow() {
        std::vector<Cell> old = std::move(cells_);
        cells_.assign(old.empty() ? 64 : old.size() * 2, Cell{});
        size_ = 0;
        for (const Cell& c : old)
            if (c.key != 0) TryEmplace(c.key, c.value);
    }
    std::vector<Cell> cells_;
    std::size_t size_ = 0;
};

}  // namespace gulch
