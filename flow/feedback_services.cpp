/*
 * Hands out each outside service as a reference: the replacement set by the caller if there is
 * one, otherwise a built-in object created on first use.
 */
#include "flow/feedback_services.h"

namespace gulch {
namespace {
sdk::LocalHaptics* haptics = nullptr;
sdk::LocalReview* review = nullptr;
sdk::LocalAnalytics* analytics = nullptr;
}  // namespace

sdk::LocalHaptics& FeedbackServices::Haptics() {
    static sdk::LocalHaptics local;
    return haptics ? *haptics : local;
}
sdk::LocalReview& FeedbackServices::Review() {
    static sdk::LocalReview local;
    return review ? *review : local;
}
sdk::LocalAnalytics& FeedbackServices::Analytics() {
    static sdk::LocalAnalytics local;
    // The static makes Initialise run once, on the first call, even when a replacement is
    // returned.
    static bool started = (local.Initialise(), true);
    (void)started;
    return analytics ? *analytics : local;
}
void FeedbackServices::SetHaptics(sdk::LocalHaptics* h) { haptics = h; }
void FeedbackServices::SetReview(sdk::LocalReview* r) { review = r; }
void FeedbackServices::SetAnalytics(sdk::LocalAnalytics* a) { analytics = a; }

}  // namespace gulch
