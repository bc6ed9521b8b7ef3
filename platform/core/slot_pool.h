#pragma once
// SlotPool<T>: slots reused through a free list, each named by its index and a generation
// that moves on when the slot is released, so an (index, generation) pair names one occupant
// and reads as stale once it is gone. Object identities, routines, physics colliders and
// bodies and navigation agents live in one each.
//
// T carries its own `generation` (std::uint32_t) and `live` (bool), which the pool keeps:
// hot loops read them in place. The pool sets nothing else: Acquire hands out the slot as its
// last occupant left it, and the caller resets what it uses.
#include <concepts>
#include <cstdint>
#include <vector>

namespace gulch {

template <typename T>
concept PoolSlot = requires(T t) {
    { t.generation } -> std::convertible_to<std::uint32_t>;
    { t.live } -> std::convertible_to<bool>;
};

template <PoolSlot T>
class SlotPool {
public:
    // The first `reserved` slots are never handed out (index 0 as a null id, say).
    explicit SlotPool(std::uint32_t reserved = 0) : slots_(reserved) {}

    // A released slot if there is one (the last released first), else a new one. It is
    // live from now on; its generation, never 0, names this occupant.
    std::uint32_t Acquire() {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        T& s = slots_[index];
        if (s.generation == 0) s.generation = 1;
        s.live = true;
        ++live_;
        return index;
    }

    // Ends the occupant: ids naming it read as stale from now on. Nothing for a free slot.
    void Release(std::uint32_t index) {
        T& s = slots_[index];
        if (!s.live) return;
        s.live = false;
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(index);
        --live_;
    }

    // The live occupant named by (index, generation), or null.
    T* Find(std::uint32_t index, std::uint32_t generation) {
        if (index >= slots_.size()) return nullptr;
        T& s = slots_[index];
        return s.live && s.generation == generation ? &s : nullptr;
    }
    const T* Find(std::uint32_t index, std::uint32_t generation) const {
        return const_cast<SlotPool*>(this)->Find(index, generation);
    }

    T& operator[](std::uint32_t index) { return slots_[index]; }
    const T& operator[](std::uint32_t index) const { return slots_[index]; }
    // Slots made so far, live or free (walk them with operator[] and `live`).
    std::uint32_t Size() const { return static_cast<std::uint32_t>(slots_.size()); }
    std::size_t LiveCount() const { return live_; }
    void Reserve(std::size_t n) {
        slots_.reserve(n);
        free_.reserve(n);
    }

private:
    std::vector<T> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace gulch
