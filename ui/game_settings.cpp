/*
 * Binds the settings asset and its two record types to reflection names, and hands callers one
 * shared set of settings to read and change. Access goes through Instance(), which loads or
 * creates the asset and, the first time, lays the player's stored switches over the values the
 * asset came with. The setters change the field and the stored preference together, so a switch
 * set in play is found again by the next restore. Two flags steer that restore: restored_ on the
 * asset, and forgetRestored, which asks for another pass.
 */
#include "ui/game_settings.h"

#include "frame/constants.h"
#include "frame/helper.h"
#include "persistence/player_prefs.h"
#include "platform/device/data_folder.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace gulch {

GULCH_DEFINE(Notification) {
    t.Field("title", &Notification::title);
    t.Field("message", &Notification::message);
}
GULCH_DEFINE(FireTime) {
    t.Field("delaySeconds", &FireTime::delaySeconds);
    t.Field("delayMinutes", &FireTime::delayMinutes);
    t.Field("delayHours", &FireTime::delayHours);
}

// restored_ has no entry here: it describes the running session and is not a setting.
GULCH_DEFINE(GameSettings) {
    t.Field("_soundStatus", &GameSettings::_soundStatus);
    t.Field("_vibrateStatus", &GameSettings::_vibrateStatus);
    t.Field("url_Android_PrivacyPolicy", &GameSettings::url_Android_PrivacyPolicy);
    t.Field("url_iOS_PrivacyPolicy", &GameSettings::url_iOS_PrivacyPolicy);
    t.Field("url_Android", &GameSettings::url_Android);
    t.Field("url_iOS", &GameSettings::url_iOS);
    t.Field("url_Android_MoreGames", &GameSettings::url_Android_MoreGames);
    t.Field("url_iOS_MoreGames", &GameSettings::url_iOS_MoreGames);
    t.Field("shareImage", &GameSettings::shareImage);
    t.Field("shareMessage", &GameSettings::shareMessage);
    t.Field("bundleIdentifier", &GameSettings::bundleIdentifier);
    t.Field("productName", &GameSettings::productName);
    t.Field("canShowAds", &GameSettings::canShowAds);
    t.Field("adType", &GameSettings::adType);
    t.Field("useTestAds", &GameSettings::useTestAds);
    t.Field("admobInterstitial_Android", &GameSettings::admobInterstitial_Android);
    t.Field("admobRewarded_Android", &GameSettings::admobRewarded_Android);
    t.Field("admobBanner_Android", &GameSettings::admobBanner_Android);
    t.Field("admobInterstitial_iOS", &GameSettings::admobInterstitial_iOS);
    t.Field("admobRewarded_iOS", &GameSettings::admobRewarded_iOS);
    t.Field("admobBanner_iOS", &GameSettings::admobBanner_iOS);
    t.Field("ironSourceAppKey_Android", &GameSettings::ironSourceAppKey_Android);
    t.Field("ironSourceAppKey_iOS", &GameSettings::ironSourceAppKey_iOS);
    t.Field("appLovinSdkKey", &GameSettings::appLovinSdkKey);
    t.Field("appLovinInterstitial_Android", &GameSettings::appLovinInterstitial_Android);
    t.Field("appLovinRewarded_Android", &GameSettings::appLovinRewarded_Android);
    t.Field("appLovinBanner_Android", &GameSettings::appLovinBanner_Android);
    t.Field("appLovinInterstitial_iOS", &GameSettings::appLovinInterstitial_iOS);
    t.Field("appLovinRewarded_iOS", &GameSettings::appLovinRewarded_iOS);
    t.Field("appLovinBanner_iOS", &GameSettings::appLovinBanner_iOS);
    t.Field("unityGameId_Android", &GameSettings::unityGameId_Android);
    t.Field("unityGameId_iOS", &GameSettings::unityGameId_iOS);
    t.Field("notifications", &GameSettings::notifications);
    // Plain numbers, not FireTime records, so the FireTime definition above plays no part in this
    // field.
    t.Field("notificationFireTimes", &GameSettings::notificationFireTimes);
}

namespace {
// Raised by ForgetRestoredForTests and used up by the next Instance() that obtains an asset.
bool forgetRestored = false;
// Instance() compares the stored text with exactly "True", so a new spelling here needs the same
// change there, or every stored switch would read back as false.
const char* BoolText(bool v) { return v ? "True" : "False"; }
}  // namespace

std::chrono::system_clock::time_point FireTime::Delay() const {
    // Everything is brought to seconds first: 30 seconds, 5 minutes and 1 hour give 30 + 300 +
    // 3600 = 3930.
    double seconds = delaySeconds + delayMinutes * 60.0 + delayHours * 3600.0;
    // The clock is read on each call, so the result is a point in time that moves with the call.
    // The cast is explicit because fractional seconds do not convert implicitly to the clock's
    // whole ticks.
    return std::chrono::system_clock::now() +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

// Null when no engine is current or the asset can be neither loaded nor made, so callers test the
// result.
GameSettings* GameSettings::Instance() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    auto* settings = engine->Assets().Load<GameSettings>("GameSettings");
    if (!settings) settings = engine->Assets().Create<GameSettings>("GameSettings");
    if (!settings) return nullptr;
    // Handled only with an asset in hand: a call that returned early above leaves the request
    // pending.
    if (forgetRestored) {
        settings->restored_ = false;
        forgetRestored = false;
    }
    if (!settings->restored_) {
        // Marked once per asset object, so later calls do not read the store again.
        settings->restored_ = true;
        // Players expect their switches to outlast a restart of the game.
        if (PlayerPrefs::HasKey(PlayerPrefsKey::Sound))
            settings->_soundStatus = PlayerPrefs::GetString(PlayerPrefsKey::Sound) == "True";
        // Each switch is looked up separately. A missing key keeps the asset's own value, while a
        // stored text other than "True" sets the switch to false.
        if (PlayerPrefs::HasKey(PlayerPrefsKey::Vibrate))
            settings->_vibrateStatus = PlayerPrefs::GetString(PlayerPrefsKey::Vibrate) == "True";
    }
    return settings;
}

void GameSettings::ForgetRestoredForTests() { forgetRestored = true; }

// The sense is inverted: "True" under the sound key means silence.
void GameSettings::SetSoundStatus(bool muted) {
    _soundStatus = muted;
    PlayerPrefs::SetString(PlayerPrefsKey::Sound, BoolText(muted));
}

void GameSettings::SetVibrateStatue(bool off) {
    _vibrateStatus = off;
    PlayerPrefs::SetString(PlayerPrefsKey::Vibrate, BoolText(off));
}

// The name comes from the device layer, not from this asset's productName field.
std::string GameSettings::ShareImageName() const { return fmt::format("{0}.png", device::ProductName()); }

Notification GameSettings::GetRandomNotification() const {
    // An empty list has no valid index to draw.
    if (notifications.empty()) return {};
    // The index must stay below size(), so this relies on RandomInt leaving out its upper bound:
    // three entries need 0, 1 or 2.
    return notifications[static_cast<std::size_t>(Helper::RandomInt(0, static_cast<int>(notifications.size())))];
}

// The networks' published test identifiers.
std::string GameSettings::AdmobInterstitialId() const {
    // With useTestAds on, a configured id is ignored even when filled in; with it off, an empty id
    // is returned as it is.
    return useTestAds ? "ca-app-pub-3940256099942544/1033173712" : admobInterstitial_Android;
}
std::string GameSettings::AdmobRewardedId() const {
    return useTestAds ? "ca-app-pub-3940256099942544/5224354917" : admobRewarded_Android;
}
std::string GameSettings::AdmobBannerId() const {
    return useTestAds ? "ca-app-pub-3940256099942544/6300978111" : admobBanner_Android;
}
std::string GameSettings::IronSourceAppKey() const { return useTestAds ? "85460dcd" : ironSourceAppKey_Android; }

}  // namespace gulch
