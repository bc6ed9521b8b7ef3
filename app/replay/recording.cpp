/*
 * Writes a play session as lines of text and reads such a file back into a Recording. The writer
 * expects Open, then for each frame its Tap and Key calls followed by Frame, and Close at the end;
 * the reader attaches events to the frame line that comes after them. Equal frames in a row are
 * stored once with a repeat count. Only Close writes the end line, so a file from a game that
 * stopped early is recognised and refused. A change to a line's form must be made on both sides.
 */
#include "app/replay/recording.h"

#include "app/replay/state_hash.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gulch::app {

namespace {

// The reader compares the whole first line with this, so changing it makes existing recordings
// unreadable.
constexpr const char* kMagic = "gulch-recording 1";
constexpr long kFlushEvery = 60;  // frames
// 536,870,912 bytes. The file is read into memory whole, so this also bounds the memory a load
// takes.
constexpr std::uintmax_t kMaxFileBytes = 512ull << 20;

// Nine significant digits are enough to get the same float back: a step of 1/60 is written as
// 0.0166666675. Fewer would make a replay drift from the recorded run.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// NaN has to be refused here, because it would slip through the range checks on a frame's step and
// axes.
bool ParseFloat(const std::string& s, float& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float x = std::strtof(s.c_str(), &end);
    if (errno || *end || !std::isfinite(x)) return false;
    v = x;
    return true;
}

bool ParseCount(const std::string& s, long& v, long min, long max) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const long x = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || x < min || x > max) return false;
    v = x;
    return true;
}

// Sixteen digits of 4 bits fill exactly 64, so strtoull cannot overflow and needs no errno check.
bool ParseHash(const std::string& s, std::uint64_t& v) {
    if (s.size() != 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    v = std::strtoull(s.c_str(), nullptr, 16);
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

}  // namespace

// Counts simulated frames, not entries: one entry with repeat 60 and one with repeat 1 make 61.
long Recording::FrameCount() const {
    long n = 0;
    for (const RecordedFrame& f : frames) n += f.repeat;
    return n;
}

// ---- writing ----

RecordingWriter::~RecordingWriter() {
    // Reached with an open file only when Close was not called; the held run and the end line are
    // then missing, and the file reads as truncated.
    if (file_) std::fclose(file_);
}

bool RecordingWriter::Open(const std::string& path, std::uint64_t seed, const std::string& scene,
                           std::uint64_t startHash, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "the recording " + path + " is a folder, not a file";
        return false;
    }
    // Mode "w" empties an existing file at once.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "the recording " + path + " cannot be written: " + std::strerror(errno);
        return false;
    }
    path_ = path;
    Line(kMagic);
    Line("seed " + std::to_string(seed));
    Line("scene " + scene);
    Line("start " + HashText(startHash));
    std::fflush(file_);
    return !failed_;
}

// A failed write is only remembered here, so callers need not check each line; Close reports it.
void RecordingWriter::Line(const std::string& text) {
    if (!file_) return;
    if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) failed_ = true;
}

// Writes the held frame line and how often it came again: 60 equal frames become one "f" line and
// "r 59". Clearing the run makes the next frame start a new "f" line even if it is equal.
void RecordingWriter::FlushRun() {
    if (run_.empty()) return;
    Line(run_);
    if (runExtra_ > 0) Line("r " + std::to_string(runExtra_));
    run_.clear();
    runExtra_ = 0;
}

void RecordingWriter::Tap(const std::string& buttonPath) {
    // The held frames came before this tap; written after it, they would be replayed in the wrong
    // order.
    FlushRun();
    Line("tap " + buttonPath);
}

void RecordingWriter::Key(const std::string& name) {
    FlushRun();
    Line("key " + name);
}

void RecordingWriter::Frame(float dt, Vec2 axes) {
    if (!file_) return;
    std::string line = "f " + FloatText(dt) + " " + FloatText(axes.x) + " " + FloatText(axes.y);
    // Compares the written text rather than the floats, so frames count as equal exactly when the
    // reader would see no difference.
    if (line == run_) {
        ++runExtra_;
    } else {
        FlushRun();
        run_ = std::move(line);
    }
    // Also ends the run, so that a killed game leaves all but its last 59 frames or fewer in the
    // file.
    if (++frames_ % kFlushEvery == 0) {
        FlushRun();
        std::fflush(file_);
    }
}

bool RecordingWriter::Close(std::uint64_t endHash, std::string& error) {
    if (!file_) return true;
    FlushRun();
    Line("end " + std::to_string(frames_) + " " + HashText(endHash));
    // fclose writes out what is still buffered, so a full disk may show only here. The pointer is
    // cleared so the destructor does not close it again.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        error = "the recording " + path_ + " could not be written in full (disk full?)";
        return false;
    }
    return true;
}

// ---- reading ----

bool ReadRecording(const std::string& path, Recording& out, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + " is a folder, not a recording";
        return false;
    }
    if (!std::filesystem::exists(path, ec)) {
        error = path + ": no such file";
        return false;
    }
    // When the size cannot be read, file_size returns the largest possible value, so that case is
    // refused here too.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        error = path + " is larger than a recording can be (512 MiB)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + " cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseRecording(text.str(), path, out, error);
}

bool ParseRecording(const std::string& text, const std::string& name, Recording& out, std::string& error) {
    out = {};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = name + " line " + std::to_string(number) + ": " + why;
        return false;
    };
    if (!std::getline(in, line) || line != kMagic) {
        error = name + " is not a gulch recording (its first line must be \"" + kMagic + "\")";
        return false;
    }
    number = 1;
    bool seed = false, scene = false, start = false, ended = false;
    long total = 0;
    std::vector<RecordedEvent> pending;
    while (std::getline(in, line)) {
        ++number;
        // Tested before blank lines are skipped, so even an empty line after the end is refused.
        if (ended) return fail("nothing may follow the end line");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> w = Words(line);
        const std::string& cmd = w[0];
        // Takes the raw text, not the split words, so blanks inside a path survive: "tap Menu/Play
        // Now" gives "Menu/Play Now".
        auto rest = [&] { return line.size() > cmd.size() + 1 ? line.substr(cmd.size() + 1) : std::string(); };
        if (cmd == "seed") {
            long s;
            if (w.size() != 2 || !ParseCount(w[1], s, 0, 0x7fffffffL)) return fail("the seed must be a whole number 0..2147483647");
            out.seed = static_cast<std::uint64_t>(s);
            seed = true;
        } else if (cmd == "scene") {
            if (w.size() != 2 || w[1].find_first_of("/\\") != std::string::npos || w[1] == "..")
                return fail("the scene must be a scene name");
            out.scene = w[1];
            scene = true;
        } else if (cmd == "start") {
            if (w.size() != 2 || !ParseHash(w[1], out.startHash)) return fail("the start hash must be 16 hex digits");
            start = true;
        } else if (!seed || !scene || !start) {
            // Comes after the three header branches, so those lines may stand in any order among
            // themselves.
            return fail("the seed, scene and start lines must come first");
        } else if (cmd == "tap" || cmd == "key") {
            const std::string what = rest();
            if (what.empty()) return fail(cmd + " needs a " + (cmd == "tap" ? "button path" : "key name"));
            pending.push_back({cmd == "tap" ? RecordedEvent::Kind::Tap : RecordedEvent::Kind::Key, what});
        } else if (cmd == "f") {
            RecordedFrame f;
            if (w.size() != 4 || !ParseFloat(w[1], f.dt) || !ParseFloat(w[2], f.axes.x) || !ParseFloat(w[3], f.axes.y))
                return fail("a frame is \"f DT X Y\", found \"" + line + "\"");
            if (f.dt < 0 || f.dt > 1) return fail("a frame's step must be 0..1 s, found " + w[1]);
            if (std::fabs(f.axes.x) > 1 || std::fabs(f.axes.y) > 1) return fail("the joystick's axes must be -1..1");
            if (++total > kMaxRecordedFrames) return fail("more frames than a recording may hold");
            // Events read since the last frame go with this one; clear() is there because a
            // moved-from vector is not promised to be empty.
            f.before = std::move(pending);
            pending.clear();
            out.frames.push_back(std::move(f));
        } else if (cmd == "r") {
            long n;
            // A repeat adds to the last frame, so an event in between would have no clear place.
            if (out.frames.empty() || !pending.empty()) return fail("a repeat must follow a frame line");
            if (w.size() != 2 || !ParseCount(w[1], n, 1, kMaxRecordedFrames)) return fail("a repeat is \"r COUNT\"");
            if ((total += n) > kMaxRecordedFrames) return fail("more frames than a recording may hold");
            out.frames.back().repeat += n;
        } else if (cmd == "end") {
            long n;
            if (w.size() != 3 || !ParseCount(w[1], n, 0, kMaxRecordedFrames) || !ParseHash(w[2], out.endHash))
                return fail("the end line is \"end FRAMES HASH\"");
            // Catches lines lost or added in the middle of the file, which the end line alone
            // would not show.
            if (n != total)
                return fail("the end line counts " + std::to_string(n) + " frames, the file holds " + std::to_string(total));
            if (!pending.empty()) return fail("a tap or key after the last frame");
            ended = true;
        } else {
            return fail("unknown entry \"" + cmd + "\"");
        }
    }
    if (!ended) {
        error = name + " is truncated: it ends after " + std::to_string(total) +
                " frames without its end line (the recording game was stopped before it finished writing)";
        return false;
    }
    return true;
}

}  // namespace gulch::app
