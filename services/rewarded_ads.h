#pragma once
// RewardedAds: ads a player chooses to watch for a reward. ShowRewarded keeps the reward's name
// and action, then: offline, the alert "No Internet Connection" and nothing else; ads off, the
// reward at once; an ad loaded, the ad; otherwise the alert "AD not available, Please Try Later"
// and a load (one at a time). The SDK's closed and earned-reward notices only set flags; the
// next frame grants the reward, or, for an ad closed early, restarts the interstitial interval
// and says "No Reward : Please watch full video".
#include "frame/cached_behaviour.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace gulch {

class RewardedAds : public CachedBehaviour {
    GULCH_OBJECT(RewardedAds, CachedBehaviour)
public:
    static constexpr const char* kNoInternet = "No Internet Connection";
    static constexpr const char* kNotAvailable = "AD not available, Please Try Later";
    static constexpr const char* kNoReward = "No Reward : Please watch full video";

    std::string _rewardString;            // the pending reward's name, for analytics
    std::function<void()> _onRewardAction;  // grants the pending reward; cleared once run

    // Loads a rewarded ad unless ads are off or one is already loading.
    void Initialize();
    // Requests a rewarded ad for the reward (see the header comment).
    void ShowRewarded(std::string rewardString, std::function<void()> rewardAction);

    bool IsClosed() const { return flags_->closed; }
    bool IsRewarded() const { return flags_->rewarded; }
    bool IsLoading() const { return flags_->loading; }
    bool HasPendingReward() const { return static_cast<bool>(_onRewardAction); }

    void Update() override;

private:
    void GrantReward();
    struct Flags {
        std::atomic<bool> closed{false};
        std::atomic<bool> rewarded{false};
        std::atomic<bool> loading{false};
    };
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
};

// Shows an alert with the ads' timing: standing half a second, then fading over one.
void AdAlert(const char* message);

}  // namespace gulch
