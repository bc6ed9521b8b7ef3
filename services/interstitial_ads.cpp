/*
 * Counts the seconds since the last interstitial and shows the next one on request once the limit
 * is passed. Loading and closing are reported through atomic flags shared with the SDK's
 * callbacks; Update consumes the closed flag and starts the next load through Initialize.
 */
#include "services/interstitial_ads.h"

#include "frame/helper.h"
#include "platform/scene/engine.h"
#include "services/ad_manager.h"
#include "services/zubrel_analytics.h"

namespace gulch {

GULCH_DEFINE(InterstitialAds) {
    t.Field("_timeVar", &InterstitialAds::_timeVar);
    t.Field("timeVarLimit", &InterstitialAds::timeVarLimit).Limit(0, 86400);
    t.Field("_useRemoteInterval", &InterstitialAds::_useRemoteInterval);
    t.Op("ShowInterstitial", &InterstitialAds::ShowInterstitial);
    t.Op("ResetTimeVar", &InterstitialAds::ResetTimeVar);
    t.Op("IsClosed", &InterstitialAds::IsClosed);
    t.Op("IsLoading", &InterstitialAds::IsLoading);
    t.Op("IsRemoteInterval", &InterstitialAds::IsRemoteInterval);
}

namespace {
// Only the behaviours on the run's manager act; a copy from a later scene load is going.
bool OnLiveManager(const Behaviour& b) {
    AdManager* m = AdManager::Instance();
    return m && &m->GetSceneObject() == &b.GetSceneObject();
}
}  // namespace

void InterstitialAds::Initialize() {
    AdManager* m = AdManager::Instance();
    sdk::LocalAds* ads = AdsSdk();
    if (!m || !m->AreAdsOn() || !ads || !OnLiveManager(*this) || flags_->loading) return;
    ads->SetOnClosed(sdk::AdFormat::Interstitial, [f = flags_] { f->closed = true; });
    // Set before the load starts: the callback runs on the SDK's thread and may finish first, and
    // setting it afterwards would leave it true and block later loads.
    flags_->loading = true;
    if (!m->StartLoad(sdk::AdFormat::Interstitial, [f = flags_](bool, const std::string&) { f->loading = false; }))
        flags_->loading = false;
}

void InterstitialAds::ShowInterstitial() {
    AdManager* m = AdManager::Instance();
    sdk::LocalAds* ads = AdsSdk();
    if (!Helper::InternetIsAvailable() || !m || !m->AreAdsOn() || !ads || !OnLiveManager(*this)) return;
    if (!ads->IsLoaded(sdk::AdFormat::Interstitial)) {
        Initialize();
        return;
    }
    // Strictly greater: at a limit of 120, exactly 120 s is still too early.
    if (_timeVar > timeVarLimit) ads->Show(sdk::AdFormat::Interstitial);
}

void InterstitialAds::Update() {
    if (!OnLiveManager(*this)) return;
    _timeVar += Engine::Get().GetTime().deltaTime;
    // Reads and clears in one atomic step, so a notice arriving meanwhile is kept for the next
    // frame.
    if (flags_->closed.exchange(false)) {
        _timeVar = 0;
        Initialize();
        if (ZubrelAnalytics* a = ZubrelAnalytics::Instance()) a->LogInterstitialEvent();
    }
}

}  // namespace gulch
