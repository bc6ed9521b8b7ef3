#pragma once
// AdManager: the one ads object of the run. It carries InterstitialAds, RewardedAds and
// BannerAds on its scene object, is kept across scene loads (a second manager, as every scene
// load brings, destroys its own object), starts the ads SDK on its first frame and, once the
// SDK reports its adapters, loads one ad of each kind per ready adapter. `_disableAds` turns
// the whole module into no-ops (rewards are then granted at once).
//
// The SDK answers on its own thread: its callback only leaves the adapter map in a mailbox the
// manager empties in its next frame, so nothing the answer holds can take the process down.
#include "frame/cached_behaviour.h"
#include "platform/sdk/local_ads.h"

#include <memory>
#include <string>

namespace gulch {

class InterstitialAds;
class RewardedAds;
class BannerAds;

class AdManager : public CachedBehaviour {
    GULCH_OBJECT(AdManager, CachedBehaviour)
public:
    bool _disableAds = false;                    // master switch
    std::string m_android_AppId;                 // the SDK's application id (its own configuration)
    std::string m_android_BannerAdUnitID;        // empty: the configured id (services' ad settings)
    std::string m_android_InterstitialAdUnitID;
    std::string m_android_RewardedAdUnitID;

    // The network's published test units, used for an id left empty in debug builds only: a
    // release build never shows test ads in place of its real ones.
    static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

    // The live manager, or null.
    static AdManager* Instance() { return instance_.Get(); }
    // The ad behaviours on the live manager's object, or null.
    static InterstitialAds* m_InterstitialAds();
    static RewardedAds* m_RewardedAds();
    static BannerAds* m_BannerAds();

    bool AreAdsOn() const { return !_disableAds; }
    // The unit id of each kind: the field, else the configured id, else (debug builds) the
    // published test id; empty when none (that kind then never loads).
    std::string BannerAdUnitID() const;
    std::string InterstitialAdUnitID() const;
    std::string RewardedAdUnitID() const;
    std::string AdUnitID(sdk::AdFormat format) const;
    // Whether this build falls back to the published test ids.
    static bool UsesTestIds();

    // Starts a load of the format on the SDK unless ads are off or no unit id is configured
    // (logged once per kind, without the id). `done` runs on the SDK's thread.
    bool StartLoad(sdk::AdFormat format, sdk::LocalAds::LoadCallback done);

    // Handles the SDK's adapter report (main thread): see the header comment.
    void OnAdaptersReported(const sdk::AdapterStatusMap& adapters);
    // True once the SDK has been asked to start.
    bool IsSdkStarted() const { return sdkStarted_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Mailbox;
    static inline Ref<AdManager> instance_;
    std::shared_ptr<Mailbox> mailbox_;
    bool sdkStarted_ = false;
    bool missingIdLogged_[3] = {false, false, false};
};

// The ads SDK of the running engine, or null (bare engine tests).
sdk::LocalAds* AdsSdk();

}  // namespace gulch
