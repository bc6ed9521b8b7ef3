/*
 * Issues numbered review handles and lets the latest be spent once; both calls post their callback
 * even when the request fails or the handle is refused.
 */
#include "platform/sdk/local_review.h"

#include "platform/core/log.h"

namespace gulch::sdk {

void LocalReview::RequestInfo(std::function<void(bool ok, ReviewInfo info)> done) {
    ++requests_;
    ReviewInfo info;
    bool ok = !failRequests_;
    if (ok) {
        info.id = nextId_++;
        issued_ = info.id;
    }
    if (done) callbacks_.Post([done = std::move(done), ok, info] { done(ok, info); });
}

void LocalReview::Launch(ReviewInfo info, std::function<void()> done) {
    std::uint32_t expected = info.id;
    // After handles 1 and 2 are issued, only 2 matches; the swap to 0 makes a second launch with
    // it fail.
    if (info && issued_.compare_exchange_strong(expected, 0)) {
        ++launches_;
    } else {
        log::Warning("review: launch without valid review information; nothing shown");
    }
    if (done) callbacks_.Post(std::move(done));
}

}  // namespace gulch::sdk
