/*
 * Turns JSON text into an animator controller by feeding a builder, whose Build() then resolves
 * names and checks the result. Parameters, states and transitions are read in that order, each
 * entry going through a function that fills a spec and adds it only once it is completely read.
 * One Reader is shared by the whole walk and keeps the first error with its JSON path; a false or
 * null return unwinds to ParseAnimatorController, which puts the source name in front. The loading
 * functions end in the same parser and log a failure.
 */
#include "platform/anim/controller_json.h"

#include <fmt/format.h>

#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/json_text.h"
#include "platform/device/content.h"
#include "platform/core/log.h"

namespace gulch::anim {

namespace {

using nlohmann::json;

// 1,048,576 bytes. It limits the content read and is tested again in ParseAnimatorController,
// which can also be called directly with text.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Carries the first error out of the nested readers; readers stop at the first.
struct Reader {
    // Empty means nothing has failed yet. Callers of Array() depend on this to interpret a null
    // result.
    std::string error;

    // The false result lets a reader record the error and leave in one statement. Later messages
    // are dropped, so the text names the place where reading first went wrong.
    bool Fail(const std::string& path, std::string_view message) {
        if (error.empty()) error = fmt::format("{}: {}", path, message);
        return false;
    }

    // Refusing unknown keys exposes a misspelling: "lop" for "loop" is reported instead of leaving
    // the default silently in place. Each entry reader calls this first, so the field lookups that
    // follow can rely on having an object.
    bool Object(const json& j, const std::string& path, std::initializer_list<std::string_view> keys) {
        if (!j.is_object()) return Fail(path, "expected an object");
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (auto k : keys) known = known || key == k;
            if (!known) return Fail(path, fmt::format("unknown key '{}'", key));
        }
        return true;
    }

    // Null has two meanings: an optional key is absent, which leaves `error` empty, or reading
    // failed, which fills it. Callers must look at `error` to tell them apart. The returned
    // pointer refers into `parent` and is valid only while that JSON value lives.
    const json* Array(const json& parent, const char* key, const std::string& path, bool required) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) Fail(path, fmt::format("missing '{}'", key));
            return nullptr;
        }
        if (!it->is_array()) {
            Fail(path + "." + key, "expected an array");
            return nullptr;
        }
        return &*it;
    }

    // An absent optional key succeeds without touching `out`, so the default already in the
    // caller's spec stands. Number() and Bool() follow the same rule.
    bool String(const json& parent, const char* key, const std::string& path, std::string& out,
                bool required) {
        auto it = parent.find(key);
        if (it == parent.end()) return required ? Fail(path, fmt::format("missing '{}'", key)) : true;
        if (!it->is_string()) return Fail(path + "." + key, "expected a string");
        out = it->get<std::string>();
        return true;
    }

    template <typename T>
    bool Number(const json& parent, const char* key, const std::string& path, T& out, bool required) {
        auto it = parent.find(key);
        if (it == parent.end()) return required ? Fail(path, fmt::format("missing '{}'", key)) : true;
        if (!it->is_number()) return Fail(path + "." + key, "expected a number");
        if constexpr (std::is_floating_point_v<T>) {
            float f = 0;
            // Converting into a local first keeps a refused number from overwriting the caller's
            // value.
            if (!gulch::json::ToFloat(*it, f)) return Fail(path + "." + key, "number out of range");
            out = f;
        } else {
            out = it->get<T>();
        }
        return true;
    }

    bool Bool(const json& parent, const char* key, const std::string& path, bool& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return true;
        if (!it->is_boolean()) return Fail(path + "." + key, "expected true or false");
        out = it->get<bool>();
        return true;
    }
};

// A JSON integer that fits in 32 bits; the library would wrap larger ones silently.
bool ToInt(const json& j, int& out) {
    // Unsigned values must be handled first, because the library also counts them as integers.
    // Read as a signed 64-bit value, 18446744073709551615 would wrap to -1 and pass the range test
    // below.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    // A number written with a fraction is stored as floating point, so 3.0 is refused here
    // although its value is whole.
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadParameter(Reader& r, const json& j, const std::string& path, AnimatorControllerBuilder& b) {
    if (!r.Object(j, path, {"name", "kind", "default"})) return false;
    std::string name, kind;
    if (!r.String(j, "name", path, name, true) || !r.String(j, "kind", path, kind, true)) return false;
    auto def = j.find("default");
    // Passes success through and turns a failed check into an error on the "default" field. The
    // conversion in the call's first argument has already stored `value` by the time this runs.
    auto needs = [&](bool ok, std::string_view what) {
        return ok || r.Fail(path + ".default", fmt::format("expected {} for {} parameter '{}'", what, kind, name));
    };
    if (kind == "float") {
        float value = 0.f;
        // Without a "default" the conversion is skipped and the parameter starts at 0; the int
        // branch works the same way.
        if (def != j.end() && !needs(gulch::json::ToFloat(*def, value), "a number")) return false;
        b.AddFloat(name, value);
    } else if (kind == "bool") {
        if (def != j.end() && !needs(def->is_boolean(), "true or false")) return false;
        // The get is reached only when a default exists, and the line above has already
        // established that it is a boolean.
        b.AddBool(name, def != j.end() && def->get<bool>());
    } else if (kind == "int") {
        int value = 0;
        if (def != j.end() && !needs(ToInt(*def, value), "a 32-bit whole number")) return false;
        b.AddInt(name, value);
    } else if (kind == "trigger") {
        if (def != j.end()) return r.Fail(path + ".default", "a trigger has no default");
        b.AddTrigger(name);
    } else {
        return r.Fail(path + ".kind", fmt::format("unknown kind '{}' (float, bool, int or trigger)", kind));
    }
    return true;
}

bool ReadEvent(Reader& r, const json& j, const std::string& path, AnimationEvent& e) {
    if (!r.Object(j, path, {"time", "call", "arg"})) return false;
    if (!r.Number(j, "time", path, e.time, true) || !r.String(j, "call", path, e.operation, true))
        return false;
    auto arg = j.find("arg");
    if (arg == j.end()) return true;
    // The integer test has to precede is_number(), which is true for integers too. The spelling
    // thus picks the argument kind: 3 gives an Int argument, 3.0 a Float one.
    if (arg->is_number_integer()) {
        e.argKind = EventArgKind::Int;
        if (!ToInt(*arg, e.intArg)) return r.Fail(path + ".arg", "integer does not fit in 32 bits");
    } else if (arg->is_number()) {
        e.argKind = EventArgKind::Float;
        if (!gulch::json::ToFloat(*arg, e.floatArg)) return r.Fail(path + ".arg", "number out of range");
    } else if (arg->is_string()) {
        e.argKind = EventArgKind::String;
        e.stringArg = arg->get<std::string>();
    } else {
        return r.Fail(path + ".arg", "expected an integer, a number or a string");
    }
    return true;
}

bool ReadState(Reader& r, const json& j, const std::string& path, AnimatorControllerBuilder& b) {
    if (!r.Object(j, path, {"name", "length", "loop", "speed", "speedParameter", "events"})) return false;
    StateSpec s;
    // Only the name and length must be given. A missing "loop" stays true and a missing "speed"
    // stays 1, as StateSpec sets them.
    if (!r.String(j, "name", path, s.name, true) || !r.Number(j, "length", path, s.length, true) ||
        !r.Bool(j, "loop", path, s.loop) || !r.Number(j, "speed", path, s.speed, false) ||
        !r.String(j, "speedParameter", path, s.speedParameter, false))
        return false;
    if (const json* events = r.Array(j, "events", path, false)) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            AnimationEvent e;
            if (!ReadEvent(r, (*events)[i], fmt::format("{}.events[{}]", path, i), e)) return false;
            s.events.push_back(std::move(e));
        }
    } else if (!r.error.empty()) {
        // Reached when "events" exists but is not an array; a state without the key carries on
        // with no events.
        return false;
    }
    // Whether event times lie within the clip is left to Build().
    b.AddState(std::move(s));
    return true;
}

// Reads one test of a parameter, such as parameter "speed", op ">" and value 0.5, which becomes
// Greater with threshold 0.5. Whether the parameter exists and its kind suits the op is settled in
// Build(), which knows all the parameters.
bool ReadCondition(Reader& r, const json& j, const std::string& path, ConditionSpec& c) {
    if (!r.Object(j, path, {"parameter", "op", "value"})) return false;
    std::string op;
    if (!r.String(j, "parameter", path, c.parameter, true) || !r.String(j, "op", path, op, true)) return false;
    static constexpr std::pair<std::string_view, ConditionMode> kOps[] = {
        {"true", ConditionMode::IsTrue},   {"false", ConditionMode::IsFalse},
        {">", ConditionMode::Greater},     {"<", ConditionMode::Less},
        {"==", ConditionMode::Equals},     {"!=", ConditionMode::NotEquals},
        {"trigger", ConditionMode::Trigger}};
    bool found = false;
    for (const auto& [name, mode] : kOps) {
        if (op == name) {
            c.mode = mode;
            found = true;
        }
    }
    if (!found) return r.Fail(path + ".op", fmt::format("unknown op '{}' (true, false, >, <, ==, !=, trigger)", op));
    // The four comparisons require a "value". The other three ops refuse one, so a pointless
    // threshold is reported rather than ignored.
    const bool needsValue = c.mode != ConditionMode::IsTrue && c.mode != ConditionMode::IsFalse &&
                            c.mode != ConditionMode::Trigger;
    if (needsValue) return r.Number(j, "value", path, c.threshold, true);
    if (j.contains("value")) return r.Fail(path + ".value", fmt::format("op '{}' takes no value", op));
    return true;
}

bool ReadTransition(Reader& r, const json& j, const std::string& path, AnimatorControllerBuilder& b) {
    if (!r.Object(j, path, {"from", "to", "when", "exitTime", "duration", "canTransitionToSelf"}))
        return false;
    TransitionSpec t;
    if (!r.String(j, "from", path, t.from, true) || !r.String(j, "to", path, t.to, true) ||
        !r.Number(j, "duration", path, t.duration, false) ||
        !r.Bool(j, "canTransitionToSelf", path, t.canTransitionToSelf))
        return false;
    // The key's presence alone switches the exit time on, so an explicit 0 differs from leaving it
    // out.
    if (j.contains("exitTime")) {
        t.hasExitTime = true;
        if (!r.Number(j, "exitTime", path, t.exitTime, true)) return false;
    }
    // A missing or empty "when" leaves the condition list empty, which means the conditions always
    // hold.
    if (const json* when = r.Array(j, "when", path, false)) {
        for (std::size_t i = 0; i < when->size(); ++i) {
            ConditionSpec c;
            if (!ReadCondition(r, (*when)[i], fmt::format("{}.when[{}]", path, i), c)) return false;
            t.conditions.push_back(std::move(c));
        }
    } else if (!r.error.empty()) {
        return false;
    }
    b.AddTransition(std::move(t));
    return true;
}

}  // namespace

ControllerResult ParseAnimatorController(std::string_view text, std::string_view source) {
    auto fail = [&](std::string_view message) {
        return ControllerResult{nullptr, fmt::format("{}: {}", source, message)};
    };
    if (text.size() > kMaxFileBytes) return fail(fmt::format("larger than {} bytes", kMaxFileBytes));
    json root;
    gulch::json::Failure failure;
    if (!gulch::json::Parse(text, {kMaxFileBytes, 64}, root, failure))
        return fail(fmt::format("not valid JSON: {}: {}", gulch::json::LineColumn(text, failure.byte), failure.what));

    Reader r;
    std::string name, defaultState;
    if (!r.Object(root, "$", {"name", "parameters", "defaultState", "states", "transitions"}) ||
        !r.String(root, "name", "$", name, false) ||
        !r.String(root, "defaultState", "$", defaultState, false))
        return fail(r.error);
    // With the source "animators/hero.json" and no name in the JSON, the controller is called
    // "hero".
    if (name.empty()) name = std::filesystem::path(std::string(source)).stem().string();

    AnimatorControllerBuilder b(name);
    try {
        if (const json* params = r.Array(root, "parameters", "$", false)) {
            for (std::size_t i = 0; i < params->size(); ++i)
                if (!ReadParameter(r, (*params)[i], fmt::format("$.parameters[{}]", i), b)) return fail(r.error);
        }
        // Catches a "parameters" value that is not an array; when the key is just absent, `error`
        // is empty and reading goes on.
        if (!r.error.empty()) return fail(r.error);
        const json* states = r.Array(root, "states", "$", true);
        // Array() has already recorded why. An empty array passes this point and is refused by
        // Build(), which needs at least one state.
        if (!states) return fail(r.error);
        for (std::size_t i = 0; i < states->size(); ++i)
            if (!ReadState(r, (*states)[i], fmt::format("$.states[{}]", i), b)) return fail(r.error);
        if (const json* transitions = r.Array(root, "transitions", "$", false)) {
            for (std::size_t i = 0; i < transitions->size(); ++i)
                if (!ReadTransition(r, (*transitions)[i], fmt::format("$.transitions[{}]", i), b))
                    return fail(r.error);
        }
        if (!r.error.empty()) return fail(r.error);
    } catch (const json::exception& e) {
        // Out-of-range numbers (an int default beyond 32 bits, say) end up here.
        return fail(fmt::format("bad value: {}", e.what()));
    }
    // Left unset, the default is the first state, so the order of the "states" array matters.
    if (!defaultState.empty()) b.SetDefaultState(defaultState);

    ControllerResult built = b.Build();
    // Build() is not given the source, so its message gets the same prefix as the errors from
    // `fail`.
    if (!built) built.error = fmt::format("{}: {}", source, built.error);
    return built;
}

// Read and parse failures end in one result and are logged once here, so callers can skip a bad
// file without reporting it again.
ControllerResult LoadAnimatorController(const device::ContentReader& content, std::string_view name) {
    ControllerResult result;
    std::string text, why;
    if (!content.Read(name, kMaxFileBytes, text, why))
        result.error = fmt::format("{}: cannot be read ({})", content.Describe(name), why);
    else
        result = ParseAnimatorController(text, content.Describe(name));
    if (!result) log::Error("{}", result.error);
    return result;
}

// Splits the path into folder and file name so that a plain file goes through the same size limit,
// parsing and logging as other content.
ControllerResult LoadAnimatorController(const std::filesystem::path& file) {
    device::FolderContent folder(file.parent_path().string());
    return LoadAnimatorController(folder, file.filename().string());
}

}  // namespace gulch::anim
