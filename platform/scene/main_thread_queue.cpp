/*
 * Posters append to one vector under the lock, and Drain swaps that vector out and runs its jobs
 * unlocked.
 */
#include "platform/scene/main_thread_queue.h"

namespace gulch {

void MainThreadQueue::Post(std::function<void()> job) {
    if (!job) return;
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(job));
}

std::size_t MainThreadQueue::Drain() {
    if (draining_) return 0;  // a job draining again would run its successors early
    {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return 0;
        // Swapping empties posted_ before the lock is released, so a running job can call Post
        // without deadlocking on mutex_.
        running_.swap(posted_);
    }
    draining_ = true;
    std::size_t n = running_.size();
    for (auto& job : running_) job();
    running_.clear();
    draining_ = false;
    return n;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
}

}  // namespace gulch
