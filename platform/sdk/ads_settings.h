#pragma once
// AdsSettings: what a player or developer sets for the local ads stand-in, from a JSON file
// (`gulch --ads FILE`, else "ads.json" in the data folder) and the command line: the ad unit
// ids the game asks for, how long loads take, how often they fail, and whether the device is
// online. Every field is optional:
//
//   {"loadSeconds": 1.5, "failRate": 0.25, "showSeconds": 5, "online": true,
//    "bannerAdUnitId": "...", "interstitialAdUnitId": "...", "rewardedAdUnitId": "..."}
//
// Unit ids are configuration, not code: nothing logs them.
#include "platform/sdk/local_ads.h"

#include <optional>
#include <string>

namespace gulch::sdk {

struct AdUnitIds {
    std::string banner, interstitial, rewarded;
    // The id of a format (empty when not configured).
    const std::string& Of(AdFormat format) const;
};

struct AdsSettings {
    float loadSeconds = 1.f;     // [Limit: 0..600] game seconds from a load to a loaded ad
    float failRate = 0.f;        // [Limit: 0..1] chance that a load fails
    float showSeconds = 5.f;     // [Limit: 0..600] length of a full-screen ad
    std::optional<bool> online;  // forces the device's reachability; unset: the real probe
    // The stand-in serves any id; these are its own, so a build without a file still has ads.
    AdUnitIds units{"local-stand-in/banner", "local-stand-in/interstitial", "local-stand-in/rewarded"};

    // The stand-in's configuration these settings give (the seed keeps failures reproducible).
    LocalAdsConfig StandInConfig(std::uint64_t seed) const;
};

// Reads the settings in `path` over `out` (fields the file leaves out keep their value).
// False with one line in `error` for a file that cannot be read, is not JSON, holds an unknown
// field or a value of the wrong type or outside its limits; `out` is then unchanged.
bool ReadAdsSettings(const std::string& path, AdsSettings& out, std::string& error);

// Puts the settings into force: the stand-in's configuration and the reachability override.
void ApplyAdsSettings(const AdsSettings& settings, std::uint64_t seed, LocalAds& ads);

}  // namespace gulch::sdk
