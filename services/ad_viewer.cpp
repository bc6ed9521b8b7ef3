/*
 * Passes show and hide requests to the ad behaviours on the live manager, looked up again at each
 * call; without a manager or the behaviour, the request is dropped.
 */
#include "services/ad_viewer.h"

#include "services/ad_manager.h"
#include "services/banner_ads.h"
#include "services/interstitial_ads.h"

namespace gulch {

GULCH_DEFINE(AdViewer) {
    t.Op("ShowInterstitial", &AdViewer::ShowInterstitial);
    t.Op("ToggleBanner", &AdViewer::ToggleBanner);
}

void AdViewer::ShowInterstitial() {
    if (InterstitialAds* i = AdManager::m_InterstitialAds()) i->ShowInterstitial();
}

void AdViewer::ToggleBanner(bool state) {
    BannerAds* b = AdManager::m_BannerAds();
    if (!b) return;
    if (state) b->ShowBanner();
    else b->HideBanner();
}

}  // namespace gulch
