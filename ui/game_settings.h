#pragma once
// GameSettings: the shared settings asset, found by its name "GameSettings" (made with its
// defaults when the content has none). It holds the sound and vibration switches, the game's
// web links, sharing texts, the advertising configuration and the local-notification texts.
// The two switches are restored from the preference store ("Sound", "Vibrate") the first time
// the asset is asked for, and written there each time they are set.
#include "platform/scene/asset.h"

#include <chrono>
#include <string>
#include <vector>

namespace gulch {

// A local notification's texts.
struct Notification {
    GULCH_RECORD(Notification)
    std::string title;
    std::string message;
};

// A delay for a local notification.
struct FireTime {
    GULCH_RECORD(FireTime)
    double delaySeconds = 0, delayMinutes = 0, delayHours = 0;
    // Now plus the three delays.
    std::chrono::system_clock::time_point Delay() const;
};

// Which ad network configuration applies (not read by the game).
enum class AdType : std::int32_t { AdMob, AppLovin, IronSource, Unity };

class GameSettings : public Asset {
    GULCH_OBJECT(GameSettings, Asset)
public:
    static constexpr const char* kPlaceholderUrl = "https://example.com/";

    bool _soundStatus = false;    // true while sound is muted
    bool _vibrateStatus = false;  // true while vibration is switched off
    std::string url_Android_PrivacyPolicy = kPlaceholderUrl, url_iOS_PrivacyPolicy = kPlaceholderUrl;
    std::string url_Android = kPlaceholderUrl, url_iOS = kPlaceholderUrl;
    std::string url_Android_MoreGames = kPlaceholderUrl, url_iOS_MoreGames = kPlaceholderUrl;
    std::string shareImage;  // picture for sharing (a sprite name)
    std::string shareMessage = "Hey, Check this game out.";
    std::string bundleIdentifier, productName;
    bool canShowAds = false;
    AdType adType = AdType::AdMob;
    bool useTestAds = false;
    // Ad network identifiers, per network and platform.
    std::string admobInterstitial_Android, admobRewarded_Android, admobBanner_Android;
    std::string admobInterstitial_iOS, admobRewarded_iOS, admobBanner_iOS;
    std::string ironSourceAppKey_Android, ironSourceAppKey_iOS;
    std::string appLovinSdkKey, appLovinInterstitial_Android, appLovinRewarded_Android, appLovinBanner_Android;
    std::string appLovinInterstitial_iOS, appLovinRewarded_iOS, appLovinBanner_iOS;
    std::string unityGameId_Android, unityGameId_iOS;
    std::vector<Notification> notifications;
    std::vector<double> notificationFireTimes;

    // The asset named "GameSettings", made on first use when missing; its switches restored.
    static GameSettings* Instance();

    bool SoundStatus() const { return _soundStatus; }
    void SetSoundStatus(bool muted);       // writes "Sound"
    bool VibrateStatue() const { return _vibrateStatus; }
    void SetVibrateStatue(bool off);       // writes "Vibrate"

    const std::string& PrivacyPolicy() const { return url_Android_PrivacyPolicy; }
    const std::string& AppUrl() const { return url_Android; }
    const std::string& MoreGames() const { return url_Android_MoreGames; }
    // "<product name>.png".
    std::string ShareImageName() const;
    // A uniformly random notification; an empty one when there are none.
    Notification GetRandomNotification() const;

    // Ad accessors (the ads module keeps its own ids): AdMob's Android ids or the network's
    // published test ids; ironSource's app key or a test key; AppLovin's Android ids as stored.
    std::string AdmobInterstitialId() const;
    std::string AdmobRewardedId() const;
    std::string AdmobBannerId() const;
    std::string IronSourceAppKey() const;
    std::string AppLovinInterstitialId() const { return appLovinInterstitial_Android; }
    std::string AppLovinRewardedId() const { return appLovinRewarded_Android; }
    std::string AppLovinBannerId() const { return appLovinBanner_Android; }

    // Tests: the next Instance() restores the switches from the preference store again.
    static void ForgetRestoredForTests();

private:
    bool restored_ = false;
};

}  // namespace gulch
