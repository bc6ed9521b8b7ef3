/*
 * Turns a JSON settings file into validated ad settings and puts them into force. ReadAdsSettings
 * sends each field through a small reader that checks type and limits and describes a problem in
 * its own words; the caller then prefixes the file path. ApplyAdsSettings is a separate step, so
 * reading a file changes nothing in the running ads.
 */
#include "platform/sdk/ads_settings.h"

#include "platform/device/json_file.h"
#include "platform/device/reachability.h"

#include <fmt/format.h>

#include <cmath>

namespace gulch::sdk {

const std::string& AdUnitIds::Of(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner: return banner;
        case AdFormat::Interstitial: return interstitial;
        case AdFormat::Rewarded: return rewarded;
    }
    // Only a value outside the enum gets here; the function returns a reference, so it needs a
    // lasting string to refer to.
    return banner;
}

// Starts from a default LocalAdsConfig, so whatever is not set here returns to its default when
// the result is applied. Unit ids are absent because each Load call passes its own.
LocalAdsConfig AdsSettings::StandInConfig(std::uint64_t seed) const {
    LocalAdsConfig c;
    c.loadSeconds = loadSeconds;
    c.failRate = failRate;
    c.showSeconds = showSeconds;
    c.seed = seed;
    return c;
}

namespace {

// Also reads failRate, despite its name. Both limits are inclusive, and the check is made on the
// double before it is narrowed to float; `out` is written only on success.
bool ReadSeconds(const nlohmann::json& v, const char* key, float min, float max, float& out, std::string& error) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        error = std::string(key) + ": expected a number";
        return false;
    }
    double d = v.get<double>();
    if (d < min || d > max) {
        error = fmt::format("{}: {} is outside the limits {}..{}", key, d, min, max);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadId(const nlohmann::json& v, const char* key, std::string& out, std::string& error) {
    if (!v.is_string()) {
        error = std::string(key) + ": expected a text";
        return false;
    }
    out = v.get<std::string>();
    return true;
}

}  // namespace

bool ReadAdsSettings(const std::string& path, AdsSettings& out, std::string& error) {
    nlohmann::json doc;
    std::string why;
    switch (device::ReadJsonFile(path, doc, why)) {
        // A missing file is an error here, so a caller for whom the file is optional has to allow
        // for that.
        case device::JsonRead::Missing: error = path + ": no such file"; return false;
        case device::JsonRead::Corrupt: error = path + ": " + why; return false;
        case device::JsonRead::Ok: break;
    }
    if (!doc.is_object()) {
        error = path + ": expected a JSON object";
        return false;
    }
    // Fields are read into a copy, so a bad value late in the file cannot leave `out` half
    // updated.
    AdsSettings s = out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        bool ok = true;
        if (key == "loadSeconds") ok = ReadSeconds(v, "loadSeconds", 0, 600, s.loadSeconds, why);
        else if (key == "failRate") ok = ReadSeconds(v, "failRate", 0, 1, s.failRate, why);
        else if (key == "showSeconds") ok = ReadSeconds(v, "showSeconds", 0, 600, s.showSeconds, why);
        else if (key == "online") {
            ok = v.is_boolean();
            if (ok) s.online = v.get<bool>();
            else why = "online: expected true or false";
        } else if (key == "bannerAdUnitId") ok = ReadId(v, "bannerAdUnitId", s.units.banner, why);
        else if (key == "interstitialAdUnitId") ok = ReadId(v, "interstitialAdUnitId", s.units.interstitial, why);
        else if (key == "rewardedAdUnitId") ok = ReadId(v, "rewardedAdUnitId", s.units.rewarded, why);
        else {
            // A misspelt key fails the whole read instead of being skipped silently.
            ok = false;
            why = "unknown field \"" + key + "\"";
        }
        if (!ok) {
            error = path + ": " + why;
            return false;
        }
    }
    out = std::move(s);
    return true;
}

void ApplyAdsSettings(const AdsSettings& settings, std::uint64_t seed, LocalAds& ads) {
    ads.SetConfig(settings.StandInConfig(seed));
    // Tests whether a value is present, not whether it is true: an explicit false still forces the
    // override, while an unset field leaves any earlier override in place.
    if (settings.online) device::SetReachabilityOverride(*settings.online);
}

}  // namespace gulch::sdk
