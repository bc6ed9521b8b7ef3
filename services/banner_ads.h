#pragma once
// BannerAds: the banner at the bottom of the screen. Each load makes a new banner view in place
// of the last (the SDK keeps one view); a loaded banner shows until hidden.
#include "frame/cached_behaviour.h"

namespace gulch {

class BannerAds : public CachedBehaviour {
    GULCH_OBJECT(BannerAds, CachedBehaviour)
public:
    // Loads a banner view unless ads are off.
    void Initialize();
    void ShowBanner();
    void HideBanner();
    bool IsBannerVisible() const;
};

}  // namespace gulch
