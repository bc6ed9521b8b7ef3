#pragma once
// Fixed-capacity lock-free queue for exactly one producer thread and one consumer
// thread. Storage is allocated once at construction; Push and Pop never allocate,
// lock or wait, so the consumer may be a real-time audio callback.
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace gulch::audio {

template <typename T>
class SpscQueue {
    static_assert(std::is_trivially_copyable_v<T>, "queue items are copied by value across threads");

public:
    // Holds up to capacity items (rounded up to a power of two).
    explicit SpscQueue(std::size_t capacity) {
        std::size_t n = 2;
        while (n < capacity) n <<= 1;
        mask_ = n - 1;
        items_ = std::make_unique<T[]>(n);
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    // Producer: appends an item; false (nothing written) when the queue is full.
    bool Push(const T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) > mask_) return false;
        items_[head & mask_] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer: takes the oldest item into out; false when the queue is empty.
    bool Pop(T& out) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        out = items_[tail & mask_];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    std::size_t Capacity() const { return mask_ + 1; }

private:
    std::unique_ptr<T[]> items_;
    std::size_t mask_ = 0;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace gulch::audio
