/*
 * Polls the ads SDK each frame and pushes only the differences to the scene. An object is toggled
 * when its active state disagrees with the SDK, and the texts are rewritten when the whole-second
 * count changes.
 */
#include "services/local_ad_screen.h"

#include "platform/ui/graphic.h"
#include "services/ad_manager.h"

#include <cmath>
#include <string>

namespace gulch {

GULCH_DEFINE(LocalAdScreen) {
    t.Field("fullScreen", &LocalAdScreen::fullScreen);
    t.Field("banner", &LocalAdScreen::banner);
    t.Field("title", &LocalAdScreen::title);
    t.Field("countdown", &LocalAdScreen::countdown);
    t.Op("Close", &LocalAdScreen::Close);
}

void LocalAdScreen::Close() {
    if (sdk::LocalAds* ads = AdsSdk()) ads->Close();
}

void LocalAdScreen::Update() {
    sdk::LocalAds* ads = AdsSdk();
    sdk::AdOverlay overlay = ads ? ads->Overlay() : sdk::AdOverlay{};
    if (SceneObject* f = fullScreen.Get(); f && f->ActiveSelf() != overlay.visible) f->SetActive(overlay.visible);
    // A full-screen ad wins over the banner, so the two are not shown together.
    bool bannerShown = ads && ads->BannerVisible() && !overlay.visible;
    if (SceneObject* b = banner.Get(); b && b->ActiveSelf() != bannerShown) b->SetActive(bannerShown);
    if (!overlay.visible) {
        // A shown count is 0 or more, so -1 matches none and the next ad writes both its texts.
        shownSeconds_ = -1;
        return;
    }
    // Rounds up: 4.2 s left reads 5, and 0 appears only when the time is up. A negative rest
    // counts as 0.
    int seconds = static_cast<int>(std::ceil(std::max(0.f, overlay.secondsLeft)));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    bool rewarded = overlay.format == sdk::AdFormat::Rewarded;
    if (Text* t = title.Get()) t->SetText(rewarded ? "Rewarded ad (local stand-in)" : "Ad break (local stand-in)");
    if (Text* c = countdown.Get())
        c->SetText(rewarded ? "Reward in " + std::to_string(seconds) + " s" : "Closes in " + std::to_string(seconds) + " s");
}

}  // namespace gulch
