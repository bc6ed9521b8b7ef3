/*
 * Runs posted functions one at a time on a single worker, with one mutex guarding the queue and
 * both flags.
 */
#include "platform/sdk/callback_thread.h"

namespace gulch::sdk {

// worker_ is declared last, so the mutex, conditions and queue exist before Run starts.
CallbackThread::CallbackThread() : worker_([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CallbackThread::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    wake_.notify_one();
}

void CallbackThread::WaitIdle() {
    if (OnWorker()) return;  // a callback waiting for itself would never return
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

void CallbackThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // A stop request alone does not end the loop, so queued callbacks still run.
        if (queue_.empty()) return;  // stop requested and nothing left
        std::function<void()> fn = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // Released so the callback can itself call Post; running_ keeps WaitIdle blocked
        // meanwhile.
        lock.unlock();
        if (fn) fn();
        lock.lock();
        running_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace gulch::sdk
