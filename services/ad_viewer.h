#pragma once
// AdViewer: what buttons and scene events call to show ads; it forwards to the run's ads
// manager (kept across loads), so a scene's bindings never point at the persistent object.
#include "frame/cached_behaviour.h"

namespace gulch {

class AdViewer : public CachedBehaviour {
    GULCH_OBJECT(AdViewer, CachedBehaviour)
public:
    // Requests an interstitial (it shows only once its interval has passed).
    void ShowInterstitial();
    // Shows (true) or hides (false) the banner.
    void ToggleBanner(bool state);
};

}  // namespace gulch
