/*
 * Runs a text scenario against a live engine, one command per line, and answers with one JSON
 * object per line. RunFile loads the text, RunText feeds it to RunLine, and RunLine ends each
 * command in Emit or Fail, except that blank and comment lines give no output. The first failure
 * stops the scenario, since Fail returns false and that travels back up to RunText. Steering,
 * taps, keys and screenshots go through hooks the host may leave unset, so each is tested before
 * it is called. Commands that step the engine ask ReserveFrames first and then step through
 * Frames, which keeps the total.
 */
#include "app/scenario_runner.h"

#include "app/field_access.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/device/files.h"

#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace gulch::app {

using reflect::Json;

namespace {
// One value may take 1 MiB and nest 32 levels deep, and a scenario file may take 16 MiB, which
// RunFile reports as 16777216 bytes.
constexpr std::size_t kMaxValueBytes = 1u << 20;
constexpr int kMaxValueDepth = 32;
constexpr std::size_t kMaxScenarioBytes = 16u << 20;

// Writes compact JSON, which keeps each answer on one line. Bytes that are not valid UTF-8 are
// replaced, because the library's default handler would throw on them.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Trim(const std::string& s) {
    // The carriage return is in the set because getline splits on the newline alone, which leaves
    // one at the end of each line of a CRLF file.
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits off the first word; the remainder is trimmed.
std::string Word(std::string& rest) {
    rest = Trim(rest);
    auto sp = rest.find_first_of(" \t");
    std::string w = rest.substr(0, sp);
    rest = sp == std::string::npos ? "" : Trim(rest.substr(sp));
    return w;
}

// The whole text must be a number: "5s" stops at the s and is refused. strtod also reads "nan" and
// "inf" and turns 1e999 into infinity, which the isfinite test refuses. v may be overwritten even
// when the result is false.
bool ParseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

// A value written in a scenario: JSON, or a bare word taken as text. False (with the reason)
// for JSON nested past the limit: a value that deep is a mistake, not a word.
bool ParseValue(const std::string& s, Json& out, std::string& error) {
    json::Failure failure;
    if (json::Parse(s, {kMaxValueBytes, kMaxValueDepth}, out, failure)) return true;
    // The depth error is recognised by the start of its message, so this text must stay in step
    // with json::Parse. Other parse failures fall through and the input is kept as a string.
    if (failure.what.starts_with("nesting deeper")) {
        error = "value " + failure.what;
        return false;
    }
    out = s;
    return true;
}

// The tolerance grows with b, which Compare passes as the expected value: at 1000 it is 0.101, so
// 1000.1 still matches. Arrays must have equal length and are compared element by element.
// Everything else, including numbers inside objects, must match exactly.
bool NearlyEqual(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-3 + 1e-4 * std::fabs(y);
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!NearlyEqual(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// False has two meanings, told apart by why: empty for a comparison that did not hold, filled for
// one that could not be made. Equality takes values of any type, while the ordering operators need
// numbers on both sides.
bool Compare(const Json& actual, const std::string& op, const Json& expected, std::string& why) {
    if (op == "==") return NearlyEqual(actual, expected);
    if (op == "!=") return !NearlyEqual(actual, expected);
    if (!actual.is_number() || !expected.is_number()) {
        why = "operator " + op + " needs numbers";
        return false;
    }
    double a = actual.get<double>(), e = expected.get<double>();
    // The inclusive comparisons forgive float noise; the strict ones do not.
    constexpr double tol = 1e-3;
    // With 10 expected, 9.9995 passes ">=" but 10 does not pass ">".
    if (op == "<") return a < e;
    if (op == "<=") return a <= e + tol;
    if (op == ">") return a > e;
    if (op == ">=") return a >= e - tol;
    why = "unknown operator \"" + op + "\" (==, !=, <, <=, >, >=)";
    return false;
}
}  // namespace

// The stream must outlive the runner, and frameSeconds must be above zero because step and goto
// divide by it.
ScenarioRunner::ScenarioRunner(Engine& engine, ScenarioHooks hooks, std::ostream& out, float frameSeconds)
    : engine_(engine), hooks_(std::move(hooks)), out_(out), dt_(frameSeconds) {}

void ScenarioRunner::Emit(int line, const std::string& cmd, const Json& extra) {
    Json j = {{"line", line}, {"cmd", cmd}, {"ok", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    out_ << Dump(j) << "\n";
    // Flushed per command, so a program reading the output sees each answer before the next
    // command runs.
    out_.flush();
}

// Returns false in every case, so a command can record its failure and stop the run in one return
// statement.
bool ScenarioRunner::Fail(ScenarioResult& r, int line, const std::string& message) {
    r.exitCode = 1;
    r.failedLine = line;
    r.message = "line " + std::to_string(line) + ": " + message;
    out_ << Dump(Json{{"line", line}, {"ok", false}, {"error", r.message}}) << "\n";
    out_.flush();
    return false;
}

void ScenarioRunner::Frames(long n) {
    for (long i = 0; i < n; ++i) engine_.Step(dt_);
    framesRun_ += n;
}

// Only checks; Frames does the counting. The request stays a double until it has passed, so
// "frames 1e300" is refused here and never reaches a cast to long that could not hold it.
bool ScenarioRunner::ReserveFrames(double frames, ScenarioResult& r, int line, const std::string& what) {
    if (frames <= static_cast<double>(maxRunFrames - framesRun_)) return true;
    return Fail(r, line, what + " would run the scenario past its limit of " + std::to_string(maxRunFrames) +
                             " frames in all (" + std::to_string(framesRun_) + " run so far)");
}

ScenarioResult ScenarioRunner::RunFile(const std::string& path) {
    ScenarioResult r;
    std::string text, why;
    std::error_code ec;
    // Folders are tested first so that they get their own message rather than a read error.
    if (std::filesystem::is_directory(path, ec)) why = "is a folder, not a scenario file";
    else if (!device::ReadFile(path, text, kMaxScenarioBytes))
        why = device::FileExists(path) ? "cannot be read or is over " + std::to_string(kMaxScenarioBytes) + " bytes"
                                       : "cannot be read (no such file)";
    if (!why.empty()) {
        r.exitCode = 1;
        r.message = why;
        out_ << Dump(Json{{"ok", false}, {"error", path + ": " + r.message}}) << "\n";
        return r;
    }
    return RunText(text, path);
}

ScenarioResult ScenarioRunner::RunText(const std::string& text, const std::string&) {
    ScenarioResult r;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so reported numbers match those in a text editor.
        ++n;
        if (!RunLine(line, n, r)) return r;
    }
    return r;
}

bool ScenarioRunner::RunLine(const std::string& raw, int n, ScenarioResult& r) {
    // Tested before comments are skipped, so a comment with broken encoding fails as well.
    if (!json::IsValidUtf8(raw)) return Fail(r, n, "the line is not valid UTF-8 text");
    std::string rest = Trim(raw);
    // A # starts a comment only at the beginning of a line. In "step 1 # wait" it belongs to the
    // argument, and the number is refused.
    if (rest.empty() || rest[0] == '#') return true;
    std::string cmd = Word(rest);
    std::string error;

    if (cmd == "step" || cmd == "frames") {
        double v;
        if (!ParseNumber(rest, v) || v < 0) return Fail(r, n, cmd + " expects a non-negative number, found \"" + rest + "\"");
        if (cmd == "frames" && v != std::floor(v)) return Fail(r, n, "frames expects a whole number, found \"" + rest + "\"");
        // Seconds become the nearest whole number of frames. With a dt_ of 1/60, "step 0.5" runs
        // 30 frames, while "step 0.005" rounds 0.3 down to none and still succeeds.
        double wanted = cmd == "step" ? std::round(v / dt_) : v;
        if (!ReserveFrames(wanted, r, n, cmd + " " + rest)) return false;
        long frames = static_cast<long>(wanted);
        Frames(frames);
        Emit(n, cmd, {{"frames", frames}, {"time", engine_.GetTime().time}});
        return true;
    }
    if (cmd == "stick") {
        // The two initialisers run left to right, each taking a word off rest, so whatever is left
        // afterwards is a surplus argument and is refused below. Each axis is limited on its own,
        // so "stick 1 1" is accepted.
        std::string xs = Word(rest), ys = Word(rest);
        double x, y;
        if (!ParseNumber(xs, x) || !ParseNumber(ys, y) || !rest.empty() || std::fabs(x) > 1 || std::fabs(y) > 1)
            return Fail(r, n, "stick expects two numbers in -1..1, found \"" + Trim(raw.substr(raw.find("stick") + 5)) + "\"");
        if (!hooks_.stick) return Fail(r, n, "this game has no joystick to steer");
        hooks_.stick(static_cast<float>(x), static_cast<float>(y));
        Emit(n, cmd, {{"x", x}, {"y", y}});
        return true;
    }
    if (cmd == "release") {
        if (!hooks_.release) return Fail(r, n, "this game has no joystick to release");
        hooks_.release();
        Emit(n, cmd, Json::object());
        return true;
    }
    if (cmd == "tap") {
        // The whole remainder is the path, so a name with spaces needs no quoting.
        SceneObject* o = FindObject(engine_, rest);
        if (!o) return Fail(r, n, "no object at \"" + rest + "\"");
        if (!hooks_.tap) return Fail(r, n, "this game has no UI to tap");
        if (!hooks_.tap(*o, error)) return Fail(r, n, error);
        Emit(n, cmd, {{"path", rest}});
        return true;
    }
    if (cmd == "key") {
        if (rest.empty()) return Fail(r, n, "key expects a key name, like F3");
        if (!hooks_.key) return Fail(r, n, "this game takes no keys");
        if (!hooks_.key(rest)) return Fail(r, n, "nothing listens to the key \"" + rest + "\"");
        Emit(n, cmd, {{"key", rest}});
        return true;
    }
    if (cmd == "teleport" || cmd == "goto") {
        SceneObject* target = FindObject(engine_, rest);
        if (!target) return Fail(r, n, "no object at \"" + rest + "\"");
        SceneObject* player = hooks_.player ? hooks_.player() : nullptr;
        if (!player) return Fail(r, n, "there is no player in this scene");
        // The goal is read once, so a target that moves during a goto is not followed.
        Vec3 goal = target->GetTransform().Position();
        if (cmd == "teleport") {
            Vec3 p = player->GetTransform().Position();
            // The player keeps its own height; only x and z come from the target.
            player->GetTransform().SetPosition({goal.x, p.y, goal.z});
            Emit(n, cmd, {{"path", rest}, {"position", {goal.x, p.y, goal.z}}});
            return true;
        }
        if (!hooks_.stick || !hooks_.release) return Fail(r, n, "this game has no joystick to steer");
        int maxFrames = static_cast<int>(gotoTimeout / dt_);
        // The loop below includes both ends, so it can run maxFrames + 1 frames: a maxFrames of
        // 600 reserves 601. The worst case has to fit the limit even if the player would arrive
        // sooner.
        if (!ReserveFrames(maxFrames + 1.0, r, n, "goto")) return false;
        float distance = 0;
        for (int i = 0; i <= maxFrames; ++i) {
            Vec3 p = player->GetTransform().Position();
            Vec2 d{goal.x - p.x, goal.z - p.z};
            distance = glm::length(d);
            // Measured before steering, so a player already within reach succeeds with 0 frames.
            if (distance <= gotoReach) {
                hooks_.release();
                Emit(n, cmd, {{"path", rest}, {"frames", i}, {"distance", distance}});
                return true;
            }
            // Gives a direction of length 1, so the stick is pushed fully, straight at the goal
            // with no way round obstacles. The reach test above has already returned for a
            // distance of zero, as long as gotoReach is not negative.
            d /= distance;
            hooks_.stick(d.x, d.y);  // stick x = world x, stick y = world z
            Frames(1);
            // A frame can destroy either object, so both are checked before the next pass reads
            // the player's transform.
            if (!Object::IsLive(player) || !Object::IsLive(target)) break;
        }
        // Released on failure too, so the joystick is not left pushed towards the goal.
        hooks_.release();
        return Fail(r, n, "goto \"" + rest + "\" did not arrive within " + std::to_string(int(gotoTimeout)) +
                              " s (still " + std::to_string(distance) + " m away)");
    }
    if (cmd == "get") {
        FieldPath p;
        Json v;
        if (!ParseFieldPath(rest, true, p, error) || !GetField(engine_, p, v, error)) return Fail(r, n, error);
        Emit(n, cmd, {{"path", rest}, {"value", v}});
        return true;
    }
    if (cmd == "set") {
        // Here the path ends at the first space and the rest is the value, so a value may hold
        // spaces.
        std::string path = Word(rest);
        if (rest.empty()) return Fail(r, n, "set expects PATH#Component.field VALUE");
        FieldPath p;
        Json value;
        if (!ParseValue(rest, value, error)) return Fail(r, n, error);
        if (!ParseFieldPath(path, true, p, error) || !SetField(engine_, p, value, error)) return Fail(r, n, error);
        // Echoes the value as parsed from the line, not one read back from the field.
        Emit(n, cmd, {{"path", path}, {"value", value}});
        return true;
    }
    if (cmd == "call") {
        std::string path = Word(rest);
        FieldPath p;
        Json arg, result;
        if (!rest.empty() && !ParseValue(rest, arg, error)) return Fail(r, n, error);
        // The argument is optional, and a null pointer tells CallOperation that none was written.
        if (!ParseOpPath(path, p, error) || !CallOperation(engine_, p, rest.empty() ? nullptr : &arg, result, error))
            return Fail(r, n, error);
        Json extra = {{"path", path}};
        // A null result is left out of the answer, so "result" appears only when there is
        // something to show.
        if (!result.is_null()) extra["result"] = result;
        Emit(n, cmd, extra);
        return true;
    }
    if (cmd == "expect") {
        std::string path = Word(rest), op = Word(rest);
        if (op.empty() || rest.empty()) return Fail(r, n, "expect expects PATH#Component.field OP VALUE");
        FieldPath p;
        Json actual;
        if (!ParseFieldPath(path, true, p, error) || !GetField(engine_, p, actual, error)) return Fail(r, n, error);
        Json expected;
        if (!ParseValue(rest, expected, error)) return Fail(r, n, error);
        std::string why;
        bool ok = Compare(actual, op, expected, why);
        // Must come before the test of ok: an unusable operator also gives false, and would
        // otherwise be reported as a value mismatch.
        if (!why.empty()) return Fail(r, n, why);
        if (!ok) return Fail(r, n, "expected " + path + " " + op + " " + Dump(expected) + ", found " + Dump(actual));
        Emit(n, cmd, {{"path", path}, {"value", actual}});
        return true;
    }
    if (cmd == "pause" || cmd == "resume") {
        if (!rest.empty()) return Fail(r, n, cmd + " takes no argument");
        engine_.SendApplicationPause(cmd == "pause");
        Emit(n, cmd, Json::object());
        return true;
    }
    if (cmd == "reload") {
        std::string scene = engine_.ActiveSceneName();
        if (!engine_.LoadSceneNow(scene, &error)) return Fail(r, n, "reload failed: " + error);
        Emit(n, cmd, {{"scene", scene}});
        return true;
    }
    if (cmd == "screenshot") {
        if (rest.empty()) return Fail(r, n, "screenshot expects a file name");
        if (!hooks_.screenshot) return Fail(r, n, "screenshots are not available in this build");
        if (!hooks_.screenshot(rest, error)) return Fail(r, n, error);
        Emit(n, cmd, {{"file", rest}});
        return true;
    }
    if (cmd == "list") {
        Json objects = Json::array();
        // Depth first with a stack of its own: however deep a hierarchy code built, listing it
        // cannot overflow the call stack.
        auto walk = [&](SceneObject& top) {
            std::vector<SceneObject*> todo{&top};
            while (!todo.empty()) {
                SceneObject& o = *todo.back();
                todo.pop_back();
                Json comps = Json::array();
                // Transform is left out of the component names because each object listed here is
                // already read through its transform.
                for (auto& c : o.Components())
                    if (&c->Type() != &Transform::StaticType()) comps.push_back(c->Type().Name());
                objects.push_back({{"path", o.GetTransform().Path()}, {"active", o.ActiveInHierarchy()}, {"components", comps}});
                const auto& children = o.GetTransform().Children();
                // Children go on the stack in reverse so that the first is popped first. For
                // children A and B this lists A, everything below A, then B.
                for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(&(*it)->GetSceneObject());
            }
        };
        // Without a path, every root object is walked into the same array.
        if (rest.empty()) {
            for (SceneObject* root : engine_.RootObjects()) walk(*root);
        } else {
            SceneObject* o = FindObject(engine_, rest);
            if (!o) return Fail(r, n, "no object at \"" + rest + "\"");
            walk(*o);
        }
        Emit(n, cmd, {{"objects", objects}});
        return true;
    }
    if (cmd == "log") {
        if (rest != "on" && rest != "off") return Fail(r, n, "log expects on or off, found \"" + rest + "\"");
        log::SetEnabled(rest == "on");
        Emit(n, cmd, {{"enabled", rest == "on"}});
        return true;
    }
    return Fail(r, n, "unknown command \"" + cmd + "\"");
}

}  // namespace gulch::app
