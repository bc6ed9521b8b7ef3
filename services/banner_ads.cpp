/*
 * Loads, shows and hides the banner through the SDK. Showing, hiding and the visibility query go
 * through LiveAds, which gives null without a manager, with ads off or without an SDK, making them
 * no-ops or false.
 */
#include "services/banner_ads.h"

#include "services/ad_manager.h"

namespace gulch {

GULCH_DEFINE(BannerAds) {
    t.Op("ShowBanner", &BannerAds::ShowBanner);
    t.Op("HideBanner", &BannerAds::HideBanner);
    t.Op("IsBannerVisible", &BannerAds::IsBannerVisible);
}

namespace {
sdk::LocalAds* LiveAds() {
    AdManager* m = AdManager::Instance();
    return m && m->AreAdsOn() ? AdsSdk() : nullptr;
}
}  // namespace

void BannerAds::Initialize() {
    // Only the behaviour on the live manager's own object loads.
    if (AdManager* m = AdManager::Instance(); m && &m->GetSceneObject() == &GetSceneObject())
        m->StartLoad(sdk::AdFormat::Banner, {});
}

void BannerAds::ShowBanner() {
    if (sdk::LocalAds* ads = LiveAds()) ads->Show(sdk::AdFormat::Banner);
}

void BannerAds::HideBanner() {
    if (sdk::LocalAds* ads = LiveAds()) ads->HideBanner();
}

bool BannerAds::IsBannerVisible() const {
    sdk::LocalAds* ads = LiveAds();
    return ads && ads->BannerVisible();
}

}  // namespace gulch
