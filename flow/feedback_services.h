#pragma once
// The outside services the game controller reaches: the haptics library, the store's review
// flow and analytics. On this platform they are the local stand-ins (platform/sdk); tests may
// put their own in place. Main thread only.
#include "platform/sdk/local_analytics.h"
#include "platform/sdk/local_haptics.h"
#include "platform/sdk/local_review.h"

namespace gulch {

class FeedbackServices {
public:
    static sdk::LocalHaptics& Haptics();
    static sdk::LocalReview& Review();
    static sdk::LocalAnalytics& Analytics();

    // Replaces a service (nullptr: the built-in stand-in again). The caller keeps it alive.
    static void SetHaptics(sdk::LocalHaptics* haptics);
    static void SetReview(sdk::LocalReview* review);
    static void SetAnalytics(sdk::LocalAnalytics* analytics);
};

}  // namespace gulch
