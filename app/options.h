#pragma once
// The gulch command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gulch::app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool stats = false;
    std::string dataDir;
    std::string contentDir;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string scene = "town";
    std::optional<long> frames;
    std::optional<double> seconds;
    double fps = 60;
    std::string screenshot;
    std::string run;
    int width = 540, height = 960;
    // The local ads stand-in (see platform/sdk/ads_settings.h).
    std::string adsFile;                  // settings file; empty: "ads.json" in the data folder, if any
    std::optional<double> adLoadSeconds;  // seconds a load takes
    std::optional<double> adFailRate;     // chance 0..1 that a load fails
    bool offline = false;                 // the device reports no network
};

// Parses argv; false with one clear line in `error` on a bad option or value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText();

}  // namespace gulch::app
