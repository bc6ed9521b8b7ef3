#pragma once
// The service stand-ins the running game talks to: one set per engine, installed by the
// executable (and by tests that need them), reached from game code through sdk::Services().
// Their callbacks arrive on other threads; a handler that must touch the scene posts its work
// to the main thread's next frame through the queue it is given here.
#include "platform/scene/engine.h"
#include "platform/sdk/ads_settings.h"
#include "platform/sdk/local_ads.h"
#include "platform/sdk/local_analytics.h"
#include "platform/sdk/local_haptics.h"
#include "platform/sdk/local_review.h"
#include "platform/sdk/local_social.h"

namespace gulch::sdk {

struct ServiceSet {
    explicit ServiceSet(MainThreadQueue& queue) : mainThread(queue) {}
    LocalAds ads;
    AdsSettings adsSettings;  // what the executable applied to `ads` (unit ids for the game)
    LocalAnalytics analytics;  // files in the device's data folder
    LocalSocial social;
    LocalHaptics haptics;
    LocalReview review;
    // The engine's queue, for handlers that run on a service thread.
    MainThreadQueue& mainThread;
};

// Owns the engine's services and moves the ads' clock with the unscaled frame time, so an ad
// overlay closes on time while the game is paused with a time scale of 0. Each frame ends with
// every callback the stand-ins raised delivered (on their threads), so runs are reproducible.
class ServicesSystem final : public EngineSystem {
public:
    explicit ServicesSystem(Engine& engine) : services_(engine.MainThread()) {}
    void Update(Engine& engine) override;
    ServiceSet& Services() { return services_; }

private:
    ServiceSet services_;
};

// Adds the services to the engine (once; a second call returns the first set).
ServiceSet& Install(Engine& engine);

// The current engine's services; null when none are installed (bare engine tests), in which
// case game code does nothing, as it would with a missing target.
ServiceSet* Services();

}  // namespace gulch::sdk
