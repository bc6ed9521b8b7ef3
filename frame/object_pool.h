#pragma once
// ObjectPool<T>: a generic pool of reusable objects. Get hands out the most
// recently returned free object, or makes a new one; Release stores it as free
// unless the pool already holds its largest number of free objects, in which
// case it is dropped (left where it is, never reused; there is no destroy
// action). Pools start empty and never shrink. Free objects are held by Ref, so
// one destroyed meanwhile (a scene reload) is skipped rather than handed out.
//
// collectionCheck is kept for the editor's sake only: as in the game build, a
// release is never tested against the free objects, so an object released
// twice is stored twice. Every holder releases an object once per get.
#include "platform/core/object.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace gulch {

template <typename T>
class ObjectPool {
public:
    using Create = std::function<T*()>;
    using Action = std::function<void(T&)>;

    ObjectPool() = default;
    ObjectPool(Create create, Action onGet, Action onRelease, bool collectionCheck, std::size_t defaultCapacity,
               std::size_t maxSize)
        : create_(std::move(create)),
          onGet_(std::move(onGet)),
          onRelease_(std::move(onRelease)),
          collectionCheck_(collectionCheck),
          maxSize_(maxSize) {
        free_.reserve(defaultCapacity);  // room only: nothing is made in advance
    }

    // A free object (the most recently released) or a new one, after the on-get
    // action; nullptr if the create operation made nothing.
    T* Get() {
        T* object = nullptr;
        while (!object && !free_.empty()) {
            object = free_.back().Get();
            free_.pop_back();
        }
        if (!object) {
            object = create_ ? create_() : nullptr;
            if (!object) return nullptr;
            ++created_;
            // Room to keep every object made so far: their releases then never grow the list.
            if (free_.capacity() < created_) free_.reserve(std::min(maxSize_, 2 * created_));
        }
        if (onGet_) onGet_(*object);
        return object;
    }

    // Runs the on-release action, then keeps the object for reuse if there is room.
    void Release(T* object) {
        if (!object) return;
        if (onRelease_) onRelease_(*object);
        if (free_.size() < maxSize_) free_.emplace_back(object);
    }

    // Objects the create operation made so far.
    std::size_t CountAll() const { return created_; }
    // Free objects held for reuse.
    std::size_t CountInactive() const { return free_.size(); }
    std::size_t MaxSize() const { return maxSize_; }
    bool CollectionCheck() const { return collectionCheck_; }

private:
    Create create_;
    Action onGet_;
    Action onRelease_;
    bool collectionCheck_ = false;
    std::size_t maxSize_ = 0;
    std::size_t created_ = 0;
    std::vector<Ref<T>> free_;
};

}  // namespace gulch
