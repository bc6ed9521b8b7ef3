#pragma once
// Work handed to the main thread by other threads (service callbacks, loaders): each job runs
// once, in posting order, at the start of the engine's next frame, after input and before any
// behaviour's call. Post is safe from any thread; Drain belongs to the main thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace gulch {

class MainThreadQueue {
public:
    void Post(std::function<void()> job);

    // Runs the jobs posted before the call and returns how many ran; jobs they post wait for
    // the next drain, so a job that re-posts itself runs once a frame, not for ever.
    std::size_t Drain();

    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> running_;  // kept to reuse its storage
    bool draining_ = false;
};

}  // namespace gulch
