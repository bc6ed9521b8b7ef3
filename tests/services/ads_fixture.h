#pragma once
// A small scene for the ads: the ads object (manager and its three kinds), the analytics facade,
// the alerts with their template, over a fresh data folder and a device that is online. The
// stand-in loads in 0.5 s and shows a full-screen ad for 2 s.
#include "platform/core/log.h"
#include "platform/device/reachability.h"
#include "platform/scene/engine.h"
#include "platform/sdk/services.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "services/ad_manager.h"
#include "services/banner_ads.h"
#include "services/interstitial_ads.h"
#include "services/rewarded_ads.h"
#include "services/zubrel_analytics.h"
#include "tests/persistence/save_fixture.h"
#include "ui/alert_manager.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gulch::test {

class AdsScene : public testutil::SaveFolderTest {
protected:
    AdsScene() {
        tween::Install(engine);
        services = &sdk::Install(engine);
        sdk::LocalAdsConfig c;
        c.loadSeconds = 0.5f;
        c.showSeconds = 2.f;
        services->ads.SetConfig(c);
        services->adsSettings.units = {"unit/banner", "unit/interstitial", "unit/rewarded"};
        device::SetReachabilityOverride(true);
        engine.RegisterScene("game", [this](Engine& e, std::string&) {
            ++loads;
            SceneObject* t = e.CreateTemplate("AlertPrefab");
            t->AddComponent<CanvasGroup>();
            t->AddComponent<Alert>();
            e.CreateObject("Label", &t->GetTransform())->AddComponent<Text>();
            e.CreateObject("Alerts")->AddComponent<AlertManager>();
            SceneObject* ads = e.CreateObject("Ads");
            auto* m = ads->AddComponent<AdManager>();
            m->_disableAds = disableAds;
            ads->AddComponent<InterstitialAds>();
            ads->AddComponent<RewardedAds>();
            ads->AddComponent<BannerAds>();
            e.CreateObject("ZubrelAnalytics")->AddComponent<ZubrelAnalytics>();
            return true;
        });
    }
    ~AdsScene() override { device::SetReachabilityOverride(std::nullopt); }

    // Loads the scene and lets the SDK start and the first loads complete.
    void Load(bool settle = true) {
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        Frames(1);
        if (settle) Seconds(0.6);
    }
    // Frames of 1/60 s, each after the SDK's callbacks so far have been delivered, as a
    // device whose SDK answers between frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            services->ads.WaitForCallbacks();
            services->social.WaitForCallbacks();
            services->analytics.WaitForCallbacks();
            engine.Step(1.f / 60);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }

    InterstitialAds* Interstitial() { return AdManager::m_InterstitialAds(); }
    RewardedAds* Rewarded() { return AdManager::m_RewardedAds(); }
    sdk::LocalAds& Sdk() { return services->ads; }

    // The texts of the alerts on screen.
    std::vector<std::string> AlertTexts() {
        std::vector<std::string> out;
        for (Alert* a : engine.FindObjectsOfType<Alert>())
            if (Text* t = a->_alertText.Get()) out.push_back(t->GetText());
        return out;
    }
    bool Alerted(const std::string& text) {
        for (const std::string& t : AlertTexts())
            if (t == text) return true;
        return false;
    }
    // The recorded analytics events of a kind ("design", "ad", "progression").
    std::vector<nlohmann::json> Events(const std::string& kind) {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& e : services->analytics.Events())
            if (e["kind"] == kind) out.push_back(e);
        return out;
    }

    bool disableAds = false;
    int loads = 0;
    Engine engine;
    sdk::ServiceSet* services = nullptr;
};

}  // namespace gulch::test
