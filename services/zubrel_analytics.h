#pragma once
// ZubrelAnalytics: the game's one door to the analytics and social services. Game code calls
// its Log… operations; the facade spells the events. It is kept across scene loads and made on
// first use when no scene brings one; a second facade (every scene load brings one) destroys
// its own object, so the run keeps one.
//
// The services answer on their own threads. Their answers are posted to the main thread's next
// frame; the social service's "game hidden" notice pauses the game (time scale 0) while its
// screens cover it and gives back the time scale the game had before.
//
// Events:
//   level started / complete / failed n  progression start / complete / fail, field n
//   LogUnlockItemEvent(x)                design "ItemUnlocked : x"
//   LogUpgradeEvent(x)                   design "Upgrades : x"
//   LogInterstitialEvent()               design "RewardType : Interstitial", ad show interstitial
//   LogRewardEvent(x)                    design "RewardType : x", ad reward received rewarded video
#include "frame/cached_behaviour.h"
#include "platform/sdk/local_analytics.h"

#include <string>

namespace gulch {

class ZubrelAnalytics : public CachedBehaviour {
    GULCH_OBJECT(ZubrelAnalytics, CachedBehaviour)
public:
    static constexpr const char* kObjectName = "ZubrelAnalytics";
    static constexpr const char* kAdNetwork = "IronSource";
    // The remote interval's bounds, seconds: a value outside is brought inside.
    static constexpr int kMinITimer = 0, kMaxITimer = 3600;
    static constexpr int kDefaultITimer = 120;

    bool requestTracking = false;   // ask for tracking authorisation before analytics starts (iOS)
    float iTimerDelay = 5;          // [Limit: 0..600] real seconds before the remote interval is read

    // The live facade: the stored one, else the scene's, else a new persistent object named
    // "ZubrelAnalytics". Null without an engine.
    static ZubrelAnalytics* Instance();

    void LogLevelStartedEvent(int levelNo);
    void LogLevelCompleteEvent(int levelNo);
    void LogLevelFailedEvent(int levelNo);
    void LogUnlockItemEvent(std::string eventName);
    void LogUpgradeEvent(std::string eventName);
    void LogInterstitialEvent();
    void LogRewardEvent(std::string eventName);

    // The tracking-authorisation answers (main thread): each starts analytics.
    void TrackingNotDetermined();
    void TrackingRestricted();
    void TrackingDenied();
    void TrackingAuthorized();

    // Waits one frame and ends (the advertising id needs nothing on this platform).
    void SetIDFA(bool flag);

    // The social service's screens cover the game (false) or leave it (true), main thread.
    void OnGameShown(bool shown);
    // Reads the remote "ITimer" interval into the interstitial ads (whole seconds; a value
    // that is not one keeps 120, one outside 0..3600 is clamped). Returns the interval set,
    // or -1 when the remote configuration is not ready.
    int ApplyRemoteInterval();
    // The interval an "ITimer" text gives (the rules above).
    static int ParseITimer(const std::string& text);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StartSocial();
    void StartAnalytics();
    Routine SetIDFARoutine();
    Routine ConfigureITimer();

    static inline Ref<ZubrelAnalytics> _instance;
    bool pausedBySocial_ = false;
    float scaleBeforePause_ = 1;
};

}  // namespace gulch
