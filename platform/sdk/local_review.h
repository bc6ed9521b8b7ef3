#pragma once
// LocalReview: a stand-in for the store's in-app review flow: request review information
// (which may fail), then launch the review with it. Callbacks arrive on another thread.
#include "platform/sdk/callback_thread.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace gulch::sdk {

// Handle to the information a successful request returns; 0 is no information.
struct ReviewInfo {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class LocalReview {
public:
    // Makes requests fail from now on (or succeed again).
    void SetFailRequests(bool fail) { failRequests_ = fail; }

    // Asks for review information; `done` receives ok and, when ok, the information.
    void RequestInfo(std::function<void(bool ok, ReviewInfo info)> done);

    // Starts the review flow; `done` runs when it ends, whatever the user did. Information
    // that is empty or already used ends the flow at once without showing anything.
    void Launch(ReviewInfo info, std::function<void()> done);

    int Requests() const { return requests_; }
    int Launches() const { return launches_; }  // flows that were shown

    void WaitForCallbacks() { callbacks_.WaitIdle(); }

private:
    std::atomic<bool> failRequests_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> launches_{0};
    std::atomic<std::uint32_t> nextId_{1};
    std::atomic<std::uint32_t> issued_{0};  // the one unused information handle
    CallbackThread callbacks_;
};

}  // namespace gulch::sdk
