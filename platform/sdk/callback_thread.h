#pragma once
// A worker thread that runs posted callbacks in order, the way service SDKs deliver their
// events off the game's main thread. Callbacks should only set flags the game reads next frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace gulch::sdk {

class CallbackThread {
public:
    CallbackThread();
    // Runs what is still queued, then joins.
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Queues `fn` to run on the worker thread.
    void Post(std::function<void()> fn);

    // Blocks until everything posted so far has run (tests, bots, shutdown).
    void WaitIdle();

    // Whether the caller is the worker thread.
    bool OnWorker() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool running_ = false;  // a callback is executing
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace gulch::sdk
