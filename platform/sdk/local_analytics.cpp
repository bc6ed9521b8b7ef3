/*
 * Turns each analytics call into a JSON object and passes it to Record, which stamps the time,
 * appends a line to the event file and keeps the object in memory. Initialise reads the keys and
 * the remote configuration from the same folder; a missing or unreadable file leaves that part
 * empty and does not stop start-up. The typed getters all go through RemoteValue and turn what it
 * finds into their own type, giving the caller's fallback when they cannot. Tracking answers are
 * posted to the callback thread.
 */
#include "platform/sdk/local_analytics.h"

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/device/clock.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "platform/device/json_file.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace gulch::sdk {
namespace {
// Bounds memory only: event 10,001 drops the oldest object, while its line stays in the file.
constexpr std::size_t kKeptEvents = 10000;
}  // namespace

const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

const char* AdActionName(AdAction a) {
    switch (a) {
        case AdAction::Clicked: return "clicked";
        case AdAction::Show: return "show";
        case AdAction::FailedShow: return "failed_show";
        case AdAction::RewardReceived: return "reward_received";
    }
    return "?";
}

const char* AdTypeName(AdType t) {
    switch (t) {
        case AdType::Video: return "video";
        case AdType::RewardedVideo: return "rewarded_video";
        case AdType::Playable: return "playable";
        case AdType::Interstitial: return "interstitial";
        case AdType::OfferWall: return "offer_wall";
        case AdType::Banner: return "banner";
    }
    return "?";
}

LocalAnalytics::LocalAnalytics(std::string folder) : folder_(std::move(folder)) {}

// Worked out on each call, so with no folder given the paths follow whatever the device reports at
// that moment.
std::string LocalAnalytics::Folder() const { return folder_.empty() ? device::DataFolder() : folder_; }
std::string LocalAnalytics::EventFilePath() const { return Folder() + "/analytics.jsonl"; }

void LocalAnalytics::Initialise() {
    initialised_ = true;
    // Cleared before reading, so a repeated Initialise that finds no usable file does not keep
    // serving the previous values.
    remoteReady_ = false;
    remote_ = nlohmann::json::object();
    // Must come before the first append: opening a file for append creates the file but not its
    // folder.
    device::CreateFolder(Folder());
    ReadKeys();
    std::string path = Folder() + "/remote-config.json", error;
    nlohmann::json config;
    switch (device::ReadJsonFile(path, config, error)) {
        case device::JsonRead::Missing: return;  // like a device that never reached the server
        case device::JsonRead::Corrupt:
            log::Warning("analytics: remote configuration '{}' ignored: {}", path, error);
            return;
        case device::JsonRead::Ok: break;
    }
    // Text such as [1, 2] parses but has no keys to look up, so RemoteConfigReady stays false.
    if (!config.is_object()) {
        log::Warning("analytics: remote configuration '{}' ignored: not a JSON object", path);
        return;
    }
    remote_ = std::move(config);
    remoteReady_ = true;
}

void LocalAnalytics::ReadKeys() {
    gameKey_.clear();
    secretKey_.clear();
    std::string path = Folder() + "/analytics-keys.json", error;
    nlohmann::json keys;
    device::JsonRead read = device::ReadJsonFile(path, keys, error);
    if (read == device::JsonRead::Ok && keys.is_object()) {
        // A key that is absent or not a string reads as empty text, which HasKeys counts as
        // missing; one key without the other is not enough.
        auto text = [&keys](const char* name) {
            auto it = keys.find(name);
            return it != keys.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        gameKey_ = text("gameKey");
        secretKey_ = text("secretKey");
    }
    // The reason only: the file's text may hold the keys.
    if (read == device::JsonRead::Corrupt)
        log::Warning("analytics: game keys file '{}' cannot be read as JSON; events stay on this device", path);
    else if (!HasKeys())
        log::Info("analytics: no game keys in '{}' (gameKey, secretKey); events stay on this device", path);
}

void LocalAnalytics::Record(nlohmann::json event) {
    if (!initialised_ && !warnedEarly_) {
        warnedEarly_ = true;
        log::Warning("analytics: events sent before Initialise");
    }
    // The event must be an object here, since indexing an array or a number by name throws.
    event["time"] = device::TimestampUtc();
    std::string line = device::DumpJson(event) + "\n";
    std::string path = EventFilePath();
    // Append mode keeps the lines of earlier runs, and closing after each event hands its line to
    // the system before Record returns.
    if (FILE* f = std::fopen(path.c_str(), "ae")) {
        bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        // fclose stands first so the file is closed even after a short write; it can also fail
        // itself, as buffered bytes may only reach a full disk at this point.
        ok = std::fclose(f) == 0 && ok;
        if (!ok && !warnedWrite_) {
            warnedWrite_ = true;
            log::Error("analytics: cannot append to '{}'", path);
        }
    } else if (!warnedWrite_) {
        // Shares its flag with the append error, so a lasting disk problem logs one error rather
        // than one per event.
        warnedWrite_ = true;
        log::Error("analytics: cannot open '{}'; events are kept in memory only", path);
    }
    events_.push_back(std::move(event));
    if (events_.size() > kKeptEvents) events_.pop_front();
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                      std::string_view p3, std::optional<int> score) {
    // Gaps close up: "w1", "", "l3" is stored as ["w1", "l3"], so a position in the array does not
    // tell which argument it came from.
    nlohmann::json progression = nlohmann::json::array();
    for (std::string_view p : {p1, p2, p3})
        if (!p.empty()) progression.push_back(p);
    nlohmann::json e = {{"kind", "progression"}, {"status", ProgressionStatusName(status)},
                        {"progression", std::move(progression)}};
    // Left out when not given, so a score of 0 stays distinct from no score.
    if (score) e["score"] = *score;
    Record(std::move(e));
}

void LocalAnalytics::DesignEvent(std::string_view eventId, std::optional<double> value) {
    nlohmann::json e = {{"kind", "design"}, {"event", eventId}};
    if (value) e["value"] = *value;
    Record(std::move(e));
}

void LocalAnalytics::AdEvent(AdAction action, AdType type, std::string_view network, std::string_view placement) {
    // Each inner pair starts with a string, which makes the JSON library build an object instead
    // of an array of arrays.
    Record({{"kind", "ad"}, {"action", AdActionName(action)}, {"type", AdTypeName(type)},
            {"network", network}, {"placement", placement}});
}

// The pointer refers into remote_, so it must not be held across another Initialise. A key holding
// JSON null still gives a non-null pointer, and the getters then reach their fallback.
const nlohmann::json* LocalAnalytics::RemoteValue(std::string_view key) const {
    if (!remoteReady_) return nullptr;
    auto it = remote_.find(key);
    return it == remote_.end() ? nullptr : &*it;
}

std::string LocalAnalytics::RemoteString(std::string_view key, std::string_view fallback) const {
    const nlohmann::json* v = RemoteValue(key);
    if (!v) return std::string(fallback);
    if (v->is_string()) return v->get<std::string>();
    // Numbers and booleans come back as their JSON text, so true gives "true"; null, arrays and
    // objects take the fallback.
    if (v->is_primitive() && !v->is_null()) return device::DumpJson(*v);
    return std::string(fallback);
}

int LocalAnalytics::RemoteInt(std::string_view key, int fallback) const {
    const nlohmann::json* v = RemoteValue(key);
    if (!v) return fallback;
    if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        // Checked before narrowing: 3000000000 does not fit and gives the fallback, not a wrapped
        // number.
        return (i >= INT32_MIN && i <= INT32_MAX) ? static_cast<int>(i) : fallback;
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        int out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole text must be the number: "12abc" parses as 12 but stops early, so it is
        // refused, as are " 12", "+12" and values too large for int.
        return (ec == std::errc() && end == s.data() + s.size() && !s.empty()) ? out : fallback;
    }
    return fallback;
}

float LocalAnalytics::RemoteFloat(std::string_view key, float fallback) const {
    const nlohmann::json* v = RemoteValue(key);
    if (!v) return fallback;
    // Whole numbers are accepted here too, whereas RemoteInt refuses a number written as 2.0.
    if (float f = 0; v->is_number()) return json::ToFloat(*v, f) ? f : fallback;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        float out = 0;
        return json::ParseFloatText(s, out) ? out : fallback;
    }
    return fallback;
}

bool LocalAnalytics::RemoteBool(std::string_view key, bool fallback) const {
    const nlohmann::json* v = RemoteValue(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        // Only these exact spellings count; "TRUE", or a bare JSON number 1, gives the fallback.
        if (s == "true" || s == "True" || s == "1") return true;
        if (s == "false" || s == "False" || s == "0") return false;
    }
    return fallback;
}

void LocalAnalytics::RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) {
    ++trackingRequests_;
    // The answer is copied when asked, so a later SetTrackingAnswer does not change a reply still
    // waiting.
    if (done) callbacks_.Post([done = std::move(done), answer = trackingAnswer_] { done(answer); });
}

}  // namespace gulch::sdk
