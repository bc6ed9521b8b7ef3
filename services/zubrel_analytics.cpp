/*
 * Keeps one persistent object that starts the social and analytics services, forwards game events
 * and sets the interstitial interval from the remote configuration. Awake settles which object
 * lives and starts the social service. Start leads, directly or through the tracking answer, to
 * StartAnalytics, which reads the interval after a delay. Service answers pass through the
 * main-thread queue, and those that need this object reach it through a Ref, which tells them when
 * it is gone.
 */
#include "services/zubrel_analytics.h"

#include "platform/core/log.h"
#include "platform/routine/routine.h"
#include "platform/scene/engine.h"
#include "platform/sdk/services.h"
#include "services/ad_manager.h"
#include "services/interstitial_ads.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace gulch {

GULCH_DEFINE(ZubrelAnalytics) {
    t.Field("requestTracking", &ZubrelAnalytics::requestTracking);
    t.Field("iTimerDelay", &ZubrelAnalytics::iTimerDelay).Limit(0, 600);
    t.Op("LogLevelStartedEvent", &ZubrelAnalytics::LogLevelStartedEvent);
    t.Op("LogLevelCompleteEvent", &ZubrelAnalytics::LogLevelCompleteEvent);
    t.Op("LogLevelFailedEvent", &ZubrelAnalytics::LogLevelFailedEvent);
    t.Op("LogUnlockItemEvent", &ZubrelAnalytics::LogUnlockItemEvent);
    t.Op("LogUpgradeEvent", &ZubrelAnalytics::LogUpgradeEvent);
    t.Op("LogInterstitialEvent", &ZubrelAnalytics::LogInterstitialEvent);
    t.Op("LogRewardEvent", &ZubrelAnalytics::LogRewardEvent);
    t.Op("SetIDFA", &ZubrelAnalytics::SetIDFA);
    t.Op("ApplyRemoteInterval", &ZubrelAnalytics::ApplyRemoteInterval);
}

namespace {
// Looked up at each use and not stored. Null when no service set is installed, and callers then
// skip their work.
sdk::LocalAnalytics* Analytics() {
    sdk::ServiceSet* s = sdk::Services();
    return s ? &s->analytics : nullptr;
}
}  // namespace

ZubrelAnalytics* ZubrelAnalytics::Instance() {
    if (ZubrelAnalytics* live = _instance.Get()) return live;
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // Covers a call made before the scene's facade has had its Awake: the stored reference is
    // still empty then, and creating an object at once would give the scene a second facade.
    if (ZubrelAnalytics* found = engine->FindObjectOfType<ZubrelAnalytics>()) {
        _instance = found;
        return found;
    }
    // Its creation step makes it the instance and keeps it across loads.
    return engine->CreateObject(kObjectName)->AddComponent<ZubrelAnalytics>();
}

void ZubrelAnalytics::Awake() {
    CachedBehaviour::Awake();
    // The stored reference may already be this object, when Instance found it before its Awake. It
    // must then carry on, or it would be neither kept across loads nor start the social service.
    if (ZubrelAnalytics* live = _instance.Get(); live && live != this) {
        GetSceneObject().SetActive(false);
        Engine::Get().Destroy(&GetSceneObject());
        return;
    }
    _instance = this;
    Engine::Get().DontDestroyOnLoad(&GetSceneObject());
    StartSocial();
}

void ZubrelAnalytics::OnDestroy() {
    // A discarded second facade also comes through here, and it must not clear the reference to
    // the live one.
    if (_instance.Get() == this) _instance = nullptr;
}

void ZubrelAnalytics::StartSocial() {
    sdk::ServiceSet* s = sdk::Services();
    if (!s) return;
    sdk::LocalSocial* social = &s->social;
    if (social->IsInitialised()) {
        log::Info("social: the app is activated");
        social->Activate();
        return;
    }
    log::Info("social: starting");
    // Both answers come on the service's thread and are handled in the main thread's next frame.
    MainThreadQueue* main = &s->mainThread;
    // The hidden and shown notices can arrive after this object is destroyed. The Ref is tested on
    // the main thread, and a notice without a target is dropped.
    Ref<ZubrelAnalytics> self = this;
    social->Initialise(
        [main, social] {
            main->Post([social] {
                // The start-up callback carries no result, so success is read from the service
                // itself.
                if (social->IsInitialised()) {
                    log::Info("social: started; the app is activated");
                    social->Activate();
                } else {
                    log::Warning("social: start-up failed");
                }
            });
        },
        [main, self](bool shown) {
            main->Post([self, shown] {
                if (ZubrelAnalytics* z = self.Get()) z->OnGameShown(shown);
            });
        });
}

void ZubrelAnalytics::OnGameShown(bool shown) {
    Time& time = Engine::Get().GetTime();
    // The flag pairs each pause with one resume. With a scale of 0.5, the first hidden notice
    // stores 0.5 and sets 0; a second one is ignored, since it would store 0 and leave the game
    // frozen after the resume. A shown notice without a pause before it changes nothing.
    if (!shown && !pausedBySocial_) {
        scaleBeforePause_ = time.timeScale;
        time.timeScale = 0;
        pausedBySocial_ = true;
    } else if (shown && pausedBySocial_) {
        time.timeScale = scaleBeforePause_;
        pausedBySocial_ = false;
    }
}

void ZubrelAnalytics::Start() {
    // A second facade stops here even if its Start still runs, so tracking is not requested twice.
    if (_instance.Get() != this) return;
    sdk::ServiceSet* s = sdk::Services();
    if (!s) return;
    if (!requestTracking) {
        StartAnalytics();
        return;
    }
    MainThreadQueue* main = &s->mainThread;
    Ref<ZubrelAnalytics> self = this;
    s->analytics.RequestTrackingAuthorization([main, self](sdk::TrackingStatus status) {
        main->Post([self, status] {
            ZubrelAnalytics* z = self.Get();
            if (!z) return;
            switch (status) {
                case sdk::TrackingStatus::NotDetermined: z->TrackingNotDetermined(); break;
                case sdk::TrackingStatus::Restricted: z->TrackingRestricted(); break;
                case sdk::TrackingStatus::Denied: z->TrackingDenied(); break;
                case sdk::TrackingStatus::Authorized: z->TrackingAuthorized(); break;
            }
        });
    });
}

void ZubrelAnalytics::TrackingNotDetermined() {
    SetIDFA(false);
    StartAnalytics();
}
void ZubrelAnalytics::TrackingRestricted() {
    SetIDFA(false);
    StartAnalytics();
}
void ZubrelAnalytics::TrackingDenied() {
    SetIDFA(false);
    StartAnalytics();
}
void ZubrelAnalytics::TrackingAuthorized() {
    SetIDFA(false);
    StartAnalytics();
}

void ZubrelAnalytics::SetIDFA(bool) { StartRoutine(SetIDFARoutine()); }

Routine ZubrelAnalytics::SetIDFARoutine() { co_await NextFrame{}; }

void ZubrelAnalytics::StartAnalytics() {
    sdk::LocalAnalytics* a = Analytics();
    // Also keeps a repeated tracking answer from starting a second interval timer.
    if (!a || a->IsInitialised()) return;
    a->Initialise();
    StartRoutine(ConfigureITimer());
}

Routine ZubrelAnalytics::ConfigureITimer() {
    // Counts real time, so the wait goes on while the social pause holds the time scale at 0.
    co_await WaitForSecondsRealtime{iTimerDelay};
    ApplyRemoteInterval();
}

// Strips surrounding whitespace, parses the whole remainder and clamps it. " 90 " gives 90, "4000"
// gives 3600 and "-5" gives 0, while "1.5", "+30" and an empty text give 120.
int ZubrelAnalytics::ParseITimer(const std::string& text) {
    auto begin = text.data(), end = text.data() + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    // Wider than the result, so a number too big for int is clamped before the cast narrows it.
    long long value = 0;
    auto [stop, ec] = std::from_chars(begin, end, value);
    // Parsing "1.5" stops at the point, short of the end, which marks it as no whole number. Empty
    // text needs its own test, because there the stop and the end coincide. An overflowing number
    // passes, since from_chars still consumes all its digits.
    if (begin == end || stop != end) {
        log::Warning("ITimer: \"{}\" is not a whole number of seconds; {} kept", text, kDefaultITimer);
        return kDefaultITimer;
    }
    // On overflow from_chars leaves the value at 0, so the sign picks the bound: twenty nines give
    // 3600 and not 0.
    if (ec == std::errc::result_out_of_range) value = (*begin == '-') ? kMinITimer : kMaxITimer;
    long long clamped = std::clamp<long long>(value, kMinITimer, kMaxITimer);
    if (clamped != value) log::Warning("ITimer: {} s is outside {}..{} s; {} s used", text, kMinITimer, kMaxITimer, clamped);
    return static_cast<int>(clamped);
}

int ZubrelAnalytics::ApplyRemoteInterval() {
    sdk::LocalAnalytics* a = Analytics();
    if (!a || !a->RemoteConfigReady()) {
        log::Info("Remote Config not ready ----> ");
        return -1;
    }
    // The default is built from the same constant that ParseITimer falls back on, so the two
    // cannot drift apart.
    std::string value = a->RemoteString("ITimer", std::to_string(kDefaultITimer));
    log::Info("ITimer ----> {}", value);
    int seconds = ParseITimer(value);
    // The parsed interval is returned even when there is no interstitial component to take it.
    if (InterstitialAds* i = AdManager::m_InterstitialAds()) {
        i->SetTimeVarLimit(static_cast<float>(seconds));
        i->ResetTimeVar();
    }
    return seconds;
}

void ZubrelAnalytics::LogLevelStartedEvent(int levelNo) {
    if (sdk::LocalAnalytics* a = Analytics()) a->ProgressionEvent(sdk::ProgressionStatus::Start, std::to_string(levelNo));
}

void ZubrelAnalytics::LogLevelCompleteEvent(int levelNo) {
    if (sdk::LocalAnalytics* a = Analytics())
        a->ProgressionEvent(sdk::ProgressionStatus::Complete, std::to_string(levelNo));
}

void ZubrelAnalytics::LogLevelFailedEvent(int levelNo) {
    if (sdk::LocalAnalytics* a = Analytics()) a->ProgressionEvent(sdk::ProgressionStatus::Fail, std::to_string(levelNo));
}

void ZubrelAnalytics::LogUnlockItemEvent(std::string eventName) {
    if (sdk::LocalAnalytics* a = Analytics()) a->DesignEvent("ItemUnlocked : " + eventName);
}

void ZubrelAnalytics::LogUpgradeEvent(std::string eventName) {
    if (sdk::LocalAnalytics* a = Analytics()) a->DesignEvent("Upgrades : " + eventName);
}

void ZubrelAnalytics::LogInterstitialEvent() {
    sdk::LocalAnalytics* a = Analytics();
    // One check covers both calls, so the design event and the ad event are sent together or not
    // at all.
    if (!a) return;
    a->DesignEvent("RewardType : Interstitial");
    a->AdEvent(sdk::AdAction::Show, sdk::AdType::Interstitial, kAdNetwork, "Interstitial");
}

void ZubrelAnalytics::LogRewardEvent(std::string eventName) {
    sdk::LocalAnalytics* a = Analytics();
    if (!a) return;
    a->DesignEvent("RewardType : " + eventName);
    a->AdEvent(sdk::AdAction::RewardReceived, sdk::AdType::RewardedVideo, kAdNetwork, "Reward");
}

}  // namespace gulch
