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
    std::string record;        // write every input to this recording
    std::string replay;        // play this recording back
    bool autoplay = false;     // the bot plays
    std::optional<double> autoplayMinutes;  // game minutes the bot may take
    std::optional<int> autoplayUnlocks;     // the bot is done after this many unlocks
    std::string autoplayLog;   // the bot's balance log (CSV)
    bool fast = false;         // headless: step as fast as the machine allows, not at the wall clock's pace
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
