/*
 * Turns the command line into an Options in two stages. A loop takes the words in turn and checks
 * numbers and the scene name on their own; then a row of tests refuses options that contradict
 * each other, last because they may come in any order. The first fault ends the parse with one
 * line in `error`. Fields are filled along the way, so after a false return the Options is half
 * filled, and main exits without using it.
 */
#include "app/options.h"

#include <cmath>
#include <cstdlib>

namespace gulch::app {

namespace {
// errno is cleared first because strtol sets it on overflow but never resets it. The `*end` test
// refuses trailing text: "12x" stops at the x and fails. Both bounds are inclusive, and `v` keeps
// its old value on failure.
bool ParseLong(const std::string& s, long& v, long min, long max) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long x = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || x < min || x > max) return false;
    v = x;
    return true;
}
// No errno needed: an overflow such as 1e999 comes back as infinity, which isfinite refuses. It
// also stops "nan", which strtod accepts and which would pass the range test, since both
// comparisons are false for it.
bool ParseDouble(const std::string& s, double& v, double min, double max) {
    if (s.empty()) return false;
    char* end = nullptr;
    double x = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(x) || x < min || x > max) return false;
    v = x;
    return true;
}
}  // namespace

// The defaults and ranges are typed in by hand, so a change in Options or ParseOptions needs the
// same change here. main prints the text as it is, hence the newline at its end.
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
  --record FILE        write the seed and every input of every frame to FILE; the state hash
                       reached is printed at the end (docs/record-replay.md)
  --replay FILE        play a recording back (headless or in a window) and check that it reaches
                       the recorded state; exit 0 if it does
  --autoplay           the bot plays from the save it finds (an empty one: the whole game), through
                       the joystick only; exit 0 when it finished the game
  --autoplay-minutes N game minutes the bot may take (default 240)
  --autoplay-unlocks N the bot is done after N unlocks (or when every pad is paid)
  --autoplay-log FILE  the bot's balance log: coins, unlocks and battles over time (CSV)
  --fast               autoplay: run the clock as fast as the machine allows instead of the
                       wall clock's pace (the step stays 1/fps); a window then draws every
                       step without waiting for the display
  --ads FILE           settings of the local ads stand-in (default: ads.json in the data folder)
  --ad-load-seconds S  seconds an ad takes to load (0..600)
  --ad-fail-rate R     chance from 0 to 1 that an ad load fails
  --offline            the device reports no network: ads are not shown
)";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the value and moves `i` past it, so the loop does not read it as
        // an option. Two leading dashes mean the value was forgotten: "--scene --stats" is
        // refused. A single dash gets through, so "--seed -5" reaches ParseLong and fails on its
        // range.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = "gulch: option " + a + " needs a value (see --help)";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after this, so a bad option later on the line gives its error instead of
        // the help text.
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
            // The name becomes part of a file name under the scenes folder, so separators and ".."
            // must not lead out of it.
            if (o.scene.find_first_of("/\\") != std::string::npos || o.scene.empty() || o.scene == "..") {
                error = "gulch: --scene takes a scene name, not a path: \"" + o.scene + "\"";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--run") {
            if (!value(o.run)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--autoplay-log") {
            if (!value(o.autoplayLog)) return false;
        } else if (a == "--autoplay-minutes") {
            if (!value(v)) return false;
            double m;
            if (!ParseDouble(v, m, 0.01, 100000)) {
                error = "gulch: --autoplay-minutes expects a number of minutes above 0, got \"" + v + "\"";
                return false;
            }
            o.autoplayMinutes = m;
        } else if (a == "--autoplay-unlocks") {
            if (!value(v)) return false;
            long n;
            if (!ParseLong(v, n, 1, 100000)) {
                error = "gulch: --autoplay-unlocks expects a whole number from 1, got \"" + v + "\"";
                return false;
            }
            o.autoplayUnlocks = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            long s;
            // ParseRecording accepts the same seed range; widening only this one would produce
            // recordings that the reader refuses.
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
            // main divides 1 by this, so the lower bound also rules out a division by zero. At 1
            // the step is 1 s, the longest that ParseRecording accepts for a frame.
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
            // One branch serves both options: "--ad-fail-rate 0.25" leaves `load` false, so the
            // limit is 1 and the value lands in adFailRate.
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
            // "540x960" splits at index 3 into "540" and "960"; "540x960x2" leaves "960x2", which
            // ParseLong refuses. The npos test must stay first, as the substr calls rely on a
            // found x.
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w, 64, 8192) || !ParseLong(v.substr(x + 1), h, 64, 8192)) {
                error = "gulch: --size expects WIDTHxHEIGHT like 540x960, got \"" + v + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            // Options are matched as whole words, so "--seed=5" ends up here, as does a stray word
            // without dashes.
            error = "gulch: unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // seedGiven is needed because "--seed 1" equals the default and could not be told from no seed
    // at all.
    if (!o.replay.empty() && (!o.record.empty() || o.autoplay || !o.run.empty() || o.seedGiven || o.scene != "town")) {
        error = "gulch: --replay plays the recording's own seed, scene and inputs: give it without --record, "
                "--autoplay, --run, --seed or --scene";
        return false;
    }
    // main's prepare step returns early for a scenario, before it creates the recorder or the bot,
    // so these options would be silently ignored.
    if (!o.run.empty() && (o.autoplay || !o.record.empty())) {
        error = "gulch: a scenario (--run) drives the game itself: give it without --autoplay or --record";
        return false;
    }
    if (!o.autoplay && (o.autoplayMinutes || o.autoplayUnlocks || !o.autoplayLog.empty())) {
        error = "gulch: --autoplay-minutes, --autoplay-unlocks and --autoplay-log go with --autoplay";
        return false;
    }
    // Without a bot main applies no wall-clock pacing when headless, and its window tests both
    // flags, so --fast alone would change nothing.
    if (o.fast && !o.autoplay) {
        error = "gulch: --fast runs the bot's clock fast: add --autoplay";
        return false;
    }
    // Given both, main's headless loop would use the frames and ignore the seconds.
    if (o.frames && o.seconds) {
        error = "gulch: give --frames or --seconds, not both";
        return false;
    }
    return true;
}

}  // namespace gulch::app
