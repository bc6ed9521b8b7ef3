#pragma once
// RewardedAdOffer: a button's offer of a reward for watching a rewarded ad (the victory panel's
// bonus). Watch asks the ads for the ad; when the reward is granted the offer runs its
// `onRewarded` bindings once and hides `hideOnReward` (the button), so one ad pays once.
#include "frame/cached_behaviour.h"
#include "platform/scene/callback_list.h"

#include <string>

namespace gulch {

class RewardedAdOffer : public CachedBehaviour {
    GULCH_OBJECT(RewardedAdOffer, CachedBehaviour)
public:
    std::string rewardName = "Reward";  // the reward's name in analytics
    CallbackList onRewarded;            // what the reward gives (bound in the scene)
    Ref<SceneObject> hideOnReward;      // hidden once the reward is granted
    bool rewarded = false;              // the reward of this offer has been granted

    // Requests the ad; without an ads manager in the scene, nothing (logged).
    void Watch();
    // Grants the reward (the ads call it); a second grant does nothing.
    void Grant();
};

}  // namespace gulch
