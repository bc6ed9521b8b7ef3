/*
 * Owns the ads SDK's start-up and hands out unit ids and loads to the ad behaviours on the same
 * scene object. Awake settles which manager is the live one, Start asks the SDK to initialise, and
 * Update picks up the answer from a mutex-guarded mailbox and passes it to OnAdaptersReported.
 * That initialises the ad behaviours, whose loads come back through StartLoad. The static
 * accessors go through the live instance, so callers reach the surviving manager whichever scene
 * they are in.
 */
#include "services/ad_manager.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/sdk/services.h"
#include "services/banner_ads.h"
#include "services/interstitial_ads.h"
#include "services/rewarded_ads.h"

#include <mutex>
#include <optional>

namespace gulch {

GULCH_DEFINE(AdManager) {
    t.Field("_disableAds", &AdManager::_disableAds);
    t.Field("m_android_AppId", &AdManager::m_android_AppId);
    t.Field("m_android_BannerAdUnitID", &AdManager::m_android_BannerAdUnitID);
    t.Field("m_android_InterstitialAdUnitID", &AdManager::m_android_InterstitialAdUnitID);
    t.Field("m_android_RewardedAdUnitID", &AdManager::m_android_RewardedAdUnitID);
    t.Op("AreAdsOn", &AdManager::AreAdsOn);
    t.Op("IsSdkStarted", &AdManager::IsSdkStarted);
}

// Where the SDK thread leaves its answer for the main thread.
struct AdManager::Mailbox {
    std::mutex mutex;
    std::optional<sdk::AdapterStatusMap> adapters;
};

sdk::LocalAds* AdsSdk() {
    sdk::ServiceSet* s = sdk::Services();
    return s ? &s->ads : nullptr;
}

namespace {
template <typename T>
T* OnManager() {
    AdManager* m = AdManager::Instance();
    return m ? m->GetSceneObject().GetComponent<T>() : nullptr;
}
}  // namespace

InterstitialAds* AdManager::m_InterstitialAds() { return OnManager<InterstitialAds>(); }
RewardedAds* AdManager::m_RewardedAds() { return OnManager<RewardedAds>(); }
BannerAds* AdManager::m_BannerAds() { return OnManager<BannerAds>(); }

bool AdManager::UsesTestIds() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

// The banner's field and test id are the starting choice, replaced for the other two formats. With
// the field empty and a configured id present, the configured one is returned; with both empty, a
// release build returns an empty string, which StartLoad refuses.
std::string AdManager::AdUnitID(sdk::AdFormat format) const {
    const std::string* field = &m_android_BannerAdUnitID;
    const char* test = kTestBannerId;
    if (format == sdk::AdFormat::Interstitial) field = &m_android_InterstitialAdUnitID, test = kTestInterstitialId;
    if (format == sdk::AdFormat::Rewarded) field = &m_android_RewardedAdUnitID, test = kTestRewardedId;
    if (!field->empty()) return *field;
    if (sdk::ServiceSet* s = sdk::Services(); s && !s->adsSettings.units.Of(format).empty())
        return s->adsSettings.units.Of(format);
    return UsesTestIds() ? test : std::string();
}

std::string AdManager::BannerAdUnitID() const { return AdUnitID(sdk::AdFormat::Banner); }
std::string AdManager::InterstitialAdUnitID() const { return AdUnitID(sdk::AdFormat::Interstitial); }
std::string AdManager::RewardedAdUnitID() const { return AdUnitID(sdk::AdFormat::Rewarded); }

// False means nothing was started and done will not run, so a caller that marked itself as loading
// must undo that itself, as InterstitialAds does.
bool AdManager::StartLoad(sdk::AdFormat format, sdk::LocalAds::LoadCallback done) {
    sdk::LocalAds* ads = AdsSdk();
    if (!AreAdsOn() || !ads) return false;
    std::string id = AdUnitID(format);
    if (id.empty()) {
        // The format's numeric value is the index, so it must stay within the array's three
        // entries.
        bool& logged = missingIdLogged_[static_cast<int>(format)];
        if (!logged) log::Warning("ads: no {} ad unit id is configured; {} ads stay off", sdk::AdFormatName(format),
                                  sdk::AdFormatName(format));
        logged = true;
        return false;
    }
    ads->Load(format, id, std::move(done));
    return true;
}

void AdManager::Awake() {
    CachedBehaviour::Awake();
    // A copy returns before it gets a mailbox or takes instance_; its Start and Update then do
    // nothing.
    if (AdManager* live = instance_.Get(); live && live != this) {
        // The run's manager came with an earlier scene: this copy and its ad behaviours go.
        GetSceneObject().SetActive(false);
        Engine::Get().Destroy(&GetSceneObject());
        return;
    }
    instance_ = this;
    mailbox_ = std::make_shared<Mailbox>();
    Engine::Get().DontDestroyOnLoad(&GetSceneObject());
}

void AdManager::Start() {
    if (instance_.Get() != this || !AreAdsOn()) return;
    sdk::LocalAds* ads = AdsSdk();
    if (!ads) return;
    // Set before any answer arrives: it records the request, not that an adapter is ready.
    sdkStarted_ = true;
    // The callback holds its own share of the mailbox and no pointer to the manager, so it can
    // still write after the manager is destroyed.
    ads->Initialise([box = mailbox_](const sdk::AdapterStatusMap& adapters) {
        std::lock_guard lock(box->mutex);
        box->adapters = adapters;
    });
}

void AdManager::Update() {
    if (!mailbox_) return;
    std::optional<sdk::AdapterStatusMap> adapters;
    {
        std::lock_guard lock(mailbox_->mutex);
        // Swapping with an empty optional takes the report and clears the mailbox in one step, so
        // each report is handled once. The lock is released before handling, which keeps the SDK's
        // thread from waiting on the loads started below.
        adapters.swap(mailbox_->adapters);
    }
    if (adapters) OnAdaptersReported(*adapters);
}

void AdManager::OnAdaptersReported(const sdk::AdapterStatusMap& adapters) {
    for (const auto& [name, state] : adapters) {
        switch (state) {
            // Runs per ready adapter: with two ready, the banner is asked to load twice, while an
            // interstitial load still in progress turns the second request away.
            case sdk::AdapterState::Ready:
                log::Info("Adapter: {} is initialized.", name);
                if (InterstitialAds* i = m_InterstitialAds()) i->Initialize();
                if (RewardedAds* r = m_RewardedAds()) r->Initialize();
                if (BannerAds* b = m_BannerAds()) b->Initialize();
                break;
            case sdk::AdapterState::NotReady: log::Info("Adapter: {} not ready.", name); break;
            default:
                // An SDK newer than this code: report it and keep the other adapters.
                log::Error("Adapter: {} reported an unknown state {}; skipped.", name, static_cast<int>(state));
                break;
        }
    }
}

void AdManager::OnDestroy() {
    // A discarded copy is destroyed while the real manager lives on, so only the live one may
    // clear the pointer.
    if (instance_.Get() == this) instance_ = nullptr;
}

}  // namespace gulch
