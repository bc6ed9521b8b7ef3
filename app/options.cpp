#include "app/options.h"

#include <cmath>
#include <cstdlib>

namespace gulch::app {

namespace {
bool ParseLong(const std::string& s, long& v, long min, long max) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long x = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || x < min || x > max) return false;
    v = x;
    return true;
}
bool ParseDouble(const std::string& s, double& v, double min, double max) {
    if (s.empty()) return false;
    char* end = nullptr;
    double x = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(x) || x < min || x > max) return false;
    v = x;
    return true;
}
}  // namespace

std::string UsageText() {
    return R"(Usage: gulch [options]
A western-town idle-arcade game.

  --help               show this help and exit
  --version            show the version and exit
  --headless           no window and no audio device; same simulation
  --data-dir DIR       where saves go (default: $GULCH_DATA_DIR, else the XDG data folder)
  --content DIR        the content folder (default: the one the game was built with)
  --seed N             seed of the game's random numbers (default 1)
  --scene NAME         scene to start (default: town)
  --frames N           run N frames, then stop
  --seconds S          run S seconds, then stop (headless: simulated, window: real)
  --fps F              headless: frames per simulated second (default 60)
  --size WxH           window or screenshot size in pixels (default 540x960)
  --screenshot FILE    render the last frame to a PNG file
  --stats              print frame time (measured in a window), object count and draw calls
  --run FILE           run a scenario file (see docs/scenario.md); exit 0 if every command held
  --ads FILE           settings of the local ads stand-in (default: ads.json in the data folder)
  --ad-load-seconds S  seconds an ad takes to load (0..600)
  --ad-fail-rate R     chance from 0 to 1 that an ad load fails
  --offline            the device reports no network: ads are not shown
)";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = "gulch: option " + a + " needs a value (see --help)";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
            if (o.scene.find_first_of("/\\") != std::string::npos || o.scene.empty() || o.scene == "..") {
                error = "gulch: --scene takes a scene name, not a path: \"" + o.scene + "\"";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--run") {
            if (!value(o.run)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            long s;
            if (!ParseLong(v, s, 0, 0x7fffffffL)) {
                error = "gulch: --seed expects a whole number 0..2147483647, got \"" + v + "\"";
                return false;
            }
            o.seed = static_cast<std::uint64_t>(s);
            o.seedGiven = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            long f;
            if (!ParseLong(v, f, 0, 100000000L)) {
                error = "gulch: --frames expects a whole number of frames, got \"" + v + "\"";
                return false;
            }
            o.frames = f;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            double s;
            if (!ParseDouble(v, s, 0, 1e7)) {
                error = "gulch: --seconds expects a number of seconds, got \"" + v + "\"";
                return false;
            }
            o.seconds = s;
        } else if (a == "--fps") {
            if (!value(v)) return false;
            if (!ParseDouble(v, o.fps, 1, 1000)) {
                error = "gulch: --fps expects a number from 1 to 1000, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--ads") {
            if (!value(o.adsFile)) return false;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--ad-load-seconds" || a == "--ad-fail-rate") {
            if (!value(v)) return false;
            bool load = a == "--ad-load-seconds";
            double x;
            if (!ParseDouble(v, x, 0, load ? 600 : 1)) {
                error = "gulch: " + a + (load ? " expects seconds from 0 to 600" : " expects a chance from 0 to 1") +
                        ", got \"" + v + "\"";
                return false;
            }
            (load ? o.adLoadSeconds : o.adFailRate) = x;
        } else if (a == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            long w, h;
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w, 64, 8192) || !ParseLong(v.substr(x + 1), h, 64, 8192)) {
                error = "gulch: --size expects WIDTHxHEIGHT like 540x960, got \"" + v + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            error = "gulch: unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    if (o.frames && o.seconds) {
        error = "gulch: give --frames or --seconds, not both";
        return false;
    }
    return true;
}

}  // namespace gulch::app
