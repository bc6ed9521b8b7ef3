#pragma once
// LocalAnalytics: a stand-in for the analytics SDK. Every event becomes one JSON line appended
// to "analytics.jsonl" in its folder and is kept in memory (the latest 10,000) for tests and
// bots. Remote configuration comes from "remote-config.json" in the same folder, read at
// Initialise: a JSON object whose values are read by key with typed getters. The service's game
// keys come from "analytics-keys.json" there ({"gameKey": ..., "secretKey": ...}), never from
// code, and are never logged. Main thread only, except the tracking-authorisation answer, which
// arrives on another thread.
#include "platform/sdk/callback_thread.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gulch::sdk {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

class LocalAnalytics {
public:
    // Files live in `folder`; empty means the device's data folder.
    explicit LocalAnalytics(std::string folder = {});

    // Starts the SDK and reads the keys and remote configuration files. Events sent before
    // this are still recorded, with one warning.
    void Initialise();
    bool IsInitialised() const { return initialised_; }
    // Whether Initialise found both game keys.
    bool HasKeys() const { return !gameKey_.empty() && !secretKey_.empty(); }

    // Progression: up to three level strings (empty ones are left out) and an optional score.
    void ProgressionEvent(ProgressionStatus status, std::string_view progression01,
                          std::string_view progression02 = {}, std::string_view progression03 = {},
                          std::optional<int> score = std::nullopt);
    // Design event: a colon-separated event id and an optional value.
    void DesignEvent(std::string_view eventId, std::optional<double> value = std::nullopt);
    void AdEvent(AdAction action, AdType type, std::string_view network, std::string_view placement);

    // The recorded events, oldest first: objects with "time", "kind" and the event's fields.
    const std::deque<nlohmann::json>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

    // True once Initialise has read a remote configuration object.
    bool RemoteConfigReady() const { return remoteReady_; }
    // The value of the key, or the fallback when not ready, absent or not convertible. Texts
    // holding numbers or "true"/"false" convert, as the real service sends every value as text.
    std::string RemoteString(std::string_view key, std::string_view fallback) const;
    int RemoteInt(std::string_view key, int fallback) const;
    float RemoteFloat(std::string_view key, float fallback) const;
    bool RemoteBool(std::string_view key, bool fallback) const;

    // The answer RequestTrackingAuthorization gives (Authorized unless set).
    void SetTrackingAnswer(TrackingStatus status) { trackingAnswer_ = status; }
    // Asks the user for tracking authorisation; `done` receives the answer on another thread.
    void RequestTrackingAuthorization(std::function<void(TrackingStatus)> done);
    int TrackingRequests() const { return trackingRequests_; }

    // Blocks until the tracking answer, if one is pending, has been delivered.
    void WaitForCallbacks() { callbacks_.WaitIdle(); }

    std::string EventFilePath() const;

private:
    void Record(nlohmann::json event);
    void ReadKeys();
    const nlohmann::json* RemoteValue(std::string_view key) const;
    std::string Folder() const;

    std::string folder_;
    std::string gameKey_, secretKey_;
    bool initialised_ = false;
    bool warnedEarly_ = false;
    bool warnedWrite_ = false;
    std::deque<nlohmann::json> events_;
    bool remoteReady_ = false;
    nlohmann::json remote_;
    TrackingStatus trackingAnswer_ = TrackingStatus::Authorized;
    int trackingRequests_ = 0;
    CallbackThread callbacks_;
};

const char* ProgressionStatusName(ProgressionStatus status);
const char* AdActionName(AdAction action);
const char* AdTypeName(AdType type);

}  // namespace gulch::sdk
