/*
 * Carries a rewarded ad from load to payout through three flags shared with the SDK callbacks.
 * Initialize registers the callbacks and starts a load, ShowRewarded stores the request and shows
 * the ad, and Update turns a close into a grant or a "no reward" alert. A grant asks for the next
 * load.
 */
#include "services/rewarded_ads.h"

#include "frame/helper.h"
#include "platform/core/log.h"
#include "services/ad_manager.h"
#include "services/interstitial_ads.h"
#include "services/zubrel_analytics.h"
#include "ui/alert_manager.h"

namespace gulch {

GULCH_DEFINE(RewardedAds) {
    t.Field("_rewardString", &RewardedAds::_rewardString);
    t.Op("IsClosed", &RewardedAds::IsClosed);
    t.Op("IsRewarded", &RewardedAds::IsRewarded);
    t.Op("IsLoading", &RewardedAds::IsLoading);
    t.Op("HasPendingReward", &RewardedAds::HasPendingReward);
}

void AdAlert(const char* message) {
    if (AlertManager* alerts = AlertManager::Instance()) alerts->Notification(message, 1.f, 0.5f);
}

namespace {
// True only for a component on the live AdManager's own object; one elsewhere neither loads ads
// nor consumes their notices.
bool OnLiveManager(const Behaviour& b) {
    AdManager* m = AdManager::Instance();
    return m && &m->GetSceneObject() == &b.GetSceneObject();
}
}  // namespace

void RewardedAds::Initialize() {
    AdManager* m = AdManager::Instance();
    sdk::LocalAds* ads = AdsSdk();
    if (!m || !m->AreAdsOn() || !ads || !OnLiveManager(*this) || flags_->loading) return;
    // The callbacks hold the shared flags and not this component, so a notice that arrives after
    // its destruction still writes to valid memory.
    ads->SetOnClosed(sdk::AdFormat::Rewarded, [f = flags_] { f->closed = true; });
    ads->SetOnEarnedReward([f = flags_](const sdk::AdReward&) { f->rewarded = true; });
    // Set before StartLoad, because the answer may come before that call returns. Set afterwards,
    // it could overwrite the answer's false and block later loads.
    flags_->loading = true;
    if (!m->StartLoad(sdk::AdFormat::Rewarded, [f = flags_](bool, const std::string&) { f->loading = false; }))
        flags_->loading = false;
}

void RewardedAds::ShowRewarded(std::string rewardString, std::function<void()> rewardAction) {
    // Stored before any check, so a request that ends in an alert stays pending until another
    // replaces it or a grant takes it.
    _rewardString = std::move(rewardString);
    _onRewardAction = std::move(rewardAction);
    if (!Helper::InternetIsAvailable()) {
        AdAlert(kNoInternet);
        return;
    }
    AdManager* m = AdManager::Instance();
    if (!m || !m->AreAdsOn()) {
        GrantReward();
        return;
    }
    sdk::LocalAds* ads = AdsSdk();
    if (ads && ads->IsLoaded(sdk::AdFormat::Rewarded) && ads->Show(sdk::AdFormat::Rewarded)) return;
    AdAlert(kNotAvailable);
    if (!ads || !ads->IsLoaded(sdk::AdFormat::Rewarded)) Initialize();  // a loaded ad waits its turn
}

void RewardedAds::Update() {
    // The exchange reads and clears in one step, so one close is handled once.
    if (!OnLiveManager(*this) || !flags_->closed.exchange(false)) return;
    // The SDK sends the reward before the close, so both flags are in when the close is seen.
    if (flags_->rewarded.exchange(false)) {
        GrantReward();
        return;
    }
    if (InterstitialAds* i = AdManager::m_InterstitialAds()) i->ResetTimeVar();
    AdAlert(kNoReward);
}

void RewardedAds::GrantReward() {
    Initialize();
    // The action may be gone (a request made without one): nothing to run then, but the rest holds.
    std::function<void()> action = std::move(_onRewardAction);
    // A moved-from function has no specified content, so it is emptied explicitly. Doing this
    // before the call lets the action make a new request without losing it.
    _onRewardAction = nullptr;
    if (action) action();
    if (InterstitialAds* i = AdManager::m_InterstitialAds()) i->ResetTimeVar();
    if (ZubrelAnalytics* a = ZubrelAnalytics::Instance()) a->LogRewardEvent(_rewardString);
}

}  // namespace gulch
