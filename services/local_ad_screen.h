#pragma once
// LocalAdScreen: how the local ads stand-in looks on screen. Each frame it mirrors the
// stand-in's state onto its canvas: the full-screen ad (`fullScreen`, with its title and a
// countdown) while one is up, and the banner strip (`banner`) while a banner view shows.
// Close is the ad's close button: a rewarded ad closed early pays nothing.
#include "frame/cached_behaviour.h"

namespace gulch {

class Text;

class LocalAdScreen : public CachedBehaviour {
    GULCH_OBJECT(LocalAdScreen, CachedBehaviour)
public:
    Ref<SceneObject> fullScreen;  // shown while a full-screen ad is up
    Ref<SceneObject> banner;      // shown while the banner is
    Ref<Text> title;              // the ad's title
    Ref<Text> countdown;          // what the player waits for, and how long

    // Closes the full-screen ad now.
    void Close();

    void Update() override;

private:
    int shownSeconds_ = -1;  // the countdown's last text, so it is rewritten once a second
};

}  // namespace gulch
