/*
 * Turns a button press into a rewarded-ad request and its answer into a single payout. Watch gives
 * RewardedAds a callback that leads to Grant, and the flag set there stops both methods.
 */
#include "services/rewarded_ad_offer.h"

#include "platform/core/log.h"
#include "services/ad_manager.h"
#include "services/rewarded_ads.h"

namespace gulch {

GULCH_DEFINE(RewardedAdOffer) {
    t.Field("rewardName", &RewardedAdOffer::rewardName);
    t.Field("onRewarded", &RewardedAdOffer::onRewarded);
    t.Field("hideOnReward", &RewardedAdOffer::hideOnReward);
    t.Field("rewarded", &RewardedAdOffer::rewarded);
    t.Op("Watch", &RewardedAdOffer::Watch);
    t.Op("Grant", &RewardedAdOffer::Grant);
}

void RewardedAdOffer::Watch() {
    // Until the grant each press sends a new request, and RewardedAds keeps only the latest name
    // and action. With ads off, Grant runs inside this call.
    if (rewarded) return;
    RewardedAds* ads = AdManager::m_RewardedAds();
    if (!ads) {
        log::Warning("RewardedAdOffer '{}': no ads manager in the scene", GetSceneObject().GetTransform().Path());
        return;
    }
    // The ad may outlive the offer (a scene reload while it plays): then the reward has no taker.
    ads->ShowRewarded(rewardName, [self = Ref<RewardedAdOffer>(this)] {
        if (RewardedAdOffer* offer = self.Get()) offer->Grant();
    });
}

void RewardedAdOffer::Grant() {
    if (rewarded) return;
    // Set before the bindings run, so a binding that calls Watch or Grant again returns at once.
    rewarded = true;
    onRewarded.Invoke();
    if (SceneObject* o = hideOnReward.Get()) o->SetActive(false);
}

}  // namespace gulch
