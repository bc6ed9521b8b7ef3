#pragma once
// InterstitialAds: full-screen ads between moments of play, never closer together than
// `timeVarLimit` seconds. A request while no ad is loaded starts a load (one at a time: a
// request during a load leaves it running) and is dropped; so is a request inside the
// interval. The SDK's closed notice only sets a flag; the next frame restarts the interval,
// loads the next ad and reports the shown ad to analytics.
#include "frame/cached_behaviour.h"

#include <atomic>
#include <memory>

namespace gulch {

class InterstitialAds : public CachedBehaviour {
    GULCH_OBJECT(InterstitialAds, CachedBehaviour)
public:
    float _timeVar = 0;            // seconds since the last interstitial closed or reward was handled
    float timeVarLimit = 120;      // [Limit: 0..86400] seconds _timeVar must pass before a show
    bool _useRemoteInterval = false;  // the interval comes from the remote configuration (analytics)

    bool IsRemoteInterval() const { return _useRemoteInterval; }
    void SetTimeVarLimit(float seconds) { timeVarLimit = seconds; }

    // Loads an interstitial unless ads are off or one is already loading.
    void Initialize();
    // Shows the loaded ad if the interval has passed (see the header comment).
    void ShowInterstitial();
    // Restarts the interval.
    void ResetTimeVar() { _timeVar = 0; }

    // The flags the SDK's threads set, as values (scenarios, tests).
    bool IsClosed() const { return flags_->closed; }
    bool IsLoading() const { return flags_->loading; }

    void Update() override;

private:
    struct Flags {
        std::atomic<bool> closed{false};
        std::atomic<bool> loading{false};
    };
    // Shared with the SDK's callbacks, which may outlive this behaviour.
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
};

}  // namespace gulch
