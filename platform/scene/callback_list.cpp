/*
 * Runs callbacks described by data and converts them and their arguments to and from JSON. Resolve
 * turns an entry's target and call text into an object and an operation; Invoke uses it at each
 * call, and FromJson uses it in a deferred step, because the operation decides how the argument is
 * read. Invoke works on copies held in per-thread buffers, so a callback may change the list that
 * is running.
 */
#include "platform/scene/callback_list.h"

#include <memory>

#include "platform/core/json_text.h"

#include <limits>

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"

namespace gulch {

using reflect::Arg;
using reflect::Json;

// Tries the target itself, then the components of a scene object, and stops at the first operation
// found. On failure owner and op are both null; why may be null when the caller needs no reason.
bool CallbackList::Resolve(const CallbackEntry& e, Object*& owner, const reflect::OpInfo*& op, std::string* why) {
    owner = nullptr;
    op = nullptr;
    Object* target = e.target.Get();
    if (!target) {
        if (why) *why = "the target is missing";
        return false;
    }
    std::string_view call = e.call;
    std::string_view component;
    // Splits at the last dot: "Shop.UnlockShopItem" gives component "Shop" and call
    // "UnlockShopItem". Without a dot component stays empty, which matches any type below.
    if (auto dot = call.rfind('.'); dot != std::string_view::npos) {
        component = call.substr(0, dot);
        call = call.substr(dot + 1);
    }
    auto* so = dynamic_cast<SceneObject*>(target);
    if (!so) {  // an asset or a component
        if ((component.empty() || target->Type().Name() == component) && (op = target->Type().FindOp(call))) {
            owner = target;
            return true;
        }
    } else {
        // The object comes before its components, so an unqualified name declared by both reaches
        // the object.
        if (component.empty() || component == "SceneObject")
            if ((op = so->Type().FindOp(call))) {
                owner = so;
                return true;
            }
        for (auto& c : so->Components()) {
            const reflect::TypeInfo* t = &c->Type();
            if (!component.empty()) {
                bool match = false;
                // A component also matches by the name of any of its base types, while the
                // operation is looked up on its actual type. A match without that operation is
                // passed over and the search goes on.
                for (const reflect::TypeInfo* x = t; x; x = x->Base()) match |= x->Name() == component;
                if (!match) continue;
            }
            if ((op = t->FindOp(call))) {
                owner = c.get();
                return true;
            }
        }
    }
    if (why) *why = "no operation \"" + e.call + "\" on '" + target->GetName() + "'";
    return false;
}

static void InvokeEntry(const CallbackEntry& e, const Arg* payload) {
    Object* owner;
    const reflect::OpInfo* op;
    std::string why;
    if (!CallbackList::Resolve(e, owner, op, &why)) {
        // An entry whose target is gone is skipped silently; a warning is logged only when a live
        // target lacks the operation.
        if (e.target.Get()) log::Warning("Callback skipped: {}", why);
        return;
    }
    // A fixed argument wins over the payload. With neither, the entry's own arg is passed as it
    // stands.
    const Arg& a = e.hasArg || !payload ? e.arg : *payload;
    op->invoke(owner, a);
}

namespace {
// What an invocation calls, copied before the first call: a callback may
// rewire the list or destroy its owner, after which nothing of the list may be
// read. The copies go into buffers kept per nesting depth (a callback may
// raise another list) and per thread (service callbacks invoke lists on
// threads of their own), so a steady frame's invocations reuse their storage.
struct InvokeCopy {
    std::vector<CallbackEntry> entries;
    std::vector<std::function<void()>> listeners;
};
// Held by pointer so that a nested invocation, which may grow this vector, does not move the
// buffer an outer one is still iterating.
thread_local std::vector<std::unique_ptr<InvokeCopy>> g_copies;
thread_local std::size_t g_depth = 0;

class CopyScope {
public:
    CopyScope(const std::vector<CallbackEntry>& entries, const std::vector<std::function<void()>>& listeners) {
        // The first invocation on a thread finds depth 0 and size 0, adds a buffer and raises the
        // depth to 1. One nested in it finds 1 and 1 and adds a second; later invocations at those
        // depths reuse both.
        if (g_depth == g_copies.size()) g_copies.push_back(std::make_unique<InvokeCopy>());
        copy_ = g_copies[g_depth++].get();
        copy_->entries.assign(entries.begin(), entries.end());
        copy_->listeners.assign(listeners.begin(), listeners.end());
    }
    // The depth drops only after the clear: if a capture's destructor invokes a list, it takes the
    // next buffer rather than the one being cleared. Entries stay, to be overwritten by the next
    // assign.
    ~CopyScope() {
        // Listeners may hold captures that keep things alive: not past the call.
        copy_->listeners.clear();
        --g_depth;
    }
    CopyScope(const CopyScope&) = delete;
    CopyScope& operator=(const CopyScope&) = delete;
    const InvokeCopy& operator*() const { return *copy_; }

private:
    InvokeCopy* copy_;
};
}  // namespace

// Entries and listeners added or removed by a callback count from the next invocation. Targets are
// still resolved at each entry's turn, so one destroyed by an earlier callback is skipped.
void CallbackList::Invoke() const {
    CopyScope copy(entries, listeners_);
    for (const auto& e : (*copy).entries) InvokeEntry(e, nullptr);
    for (auto& f : (*copy).listeners) f();
}

void CallbackList::Invoke(const Arg& payload) const {
    CopyScope copy(entries, listeners_);
    for (const auto& e : (*copy).entries) InvokeEntry(e, &payload);
    // Listeners take no parameters, so the payload reaches entries only.
    for (auto& f : (*copy).listeners) f();
}

// A bool also sets i to 0 or 1, and the number overloads fill both i and f. ArgFromJson fills the
// same fields for each kind, so change the two together.
Arg ArgFromValue(bool v) { Arg a; a.kind = Arg::Kind::Bool; a.b = v; a.i = v; return a; }
Arg ArgFromValue(int v) { Arg a; a.kind = Arg::Kind::Int; a.i = v; a.f = float(v); return a; }
Arg ArgFromValue(float v) { Arg a; a.kind = Arg::Kind::Float; a.f = v; a.i = SaturatingInt(v); return a; }
Arg ArgFromValue(const std::string& v) { Arg a; a.kind = Arg::Kind::Text; a.s = v; return a; }
Arg ArgFromValue(const Vec2& v) { Arg a; a.kind = Arg::Kind::Vector; a.v[0] = v.x; a.v[1] = v.y; return a; }
Arg ArgFromValue(const Vec3& v) { Arg a; a.kind = Arg::Kind::Vector; a.v[0] = v.x; a.v[1] = v.y; a.v[2] = v.z; return a; }
Arg ArgFromValue(const Color& v) {
    Arg a;
    a.kind = Arg::Kind::Vector;
    a.v[0] = v.r; a.v[1] = v.g; a.v[2] = v.b; a.v[3] = v.a;
    return a;
}
// A null pointer still gives an argument of kind Object, with the id left at its default.
Arg ArgFromValue(const Object* v) { Arg a; a.kind = Arg::Kind::Object; if (v) a.object = v->Id(); return a; }

bool ArgFromJson(const Json& j, Arg::Kind kind, const reflect::TypeInfo* objectType, Arg& out, reflect::ReadContext& ctx) {
    out = Arg{};
    out.kind = kind;
    switch (kind) {
        case Arg::Kind::None: return true;
        case Arg::Kind::Bool:
            if (!j.is_boolean()) return ctx.Fail("expected true or false as the argument");
            out.b = j.get<bool>();
            out.i = out.b;
            return true;
        case Arg::Kind::Int:
        {
            // A number written as 2.0 is refused too, since the JSON library stores it as floating
            // point.
            if (!j.is_number_integer()) return ctx.Fail("expected a whole number as the argument");
            long long i = 0;
            // The range is checked before the narrowing cast: 3000000000 is a whole number but
            // does not fit a 32-bit int, so it is reported instead of wrapping.
            if (!json::ToInt(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i))
                return ctx.Fail("the argument " + j.dump() + " is outside the whole-number range");
            out.i = static_cast<int>(i);
            out.f = float(out.i);
            return true;
        }
        case Arg::Kind::Float:
            if (!j.is_number()) return ctx.Fail("expected a number as the argument");
            if (!json::ToFloat(j, out.f)) return ctx.Fail("the argument " + j.dump() + " is outside the number range");
            out.i = SaturatingInt(out.f);
            return true;
        case Arg::Kind::Text:
            if (!j.is_string()) return ctx.Fail("expected a text as the argument");
            out.s = j.get<std::string>();
            return true;
        case Arg::Kind::Vector: {
            // Components not given keep the values of a fresh Arg: [1, 2] sets only v[0] and v[1].
            if (!j.is_array() || j.size() < 2 || j.size() > 4) return ctx.Fail("expected [x, y(, z(, w))] as the argument");
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number() || !json::ToFloat(j[i], out.v[i]))
                    return ctx.Fail("expected numbers in the argument");
            }
            return true;
        }
        case Arg::Kind::Object: {
            if (!objectType) return ctx.Fail("this operation's argument cannot be given in scene data");
            return ctx.ReadRef(j, *objectType, &out.object);
        }
    }
    return false;
}

Json ArgToJson(const Arg& a, reflect::WriteContext& ctx) {
    switch (a.kind) {
        case Arg::Kind::None: return nullptr;
        case Arg::Kind::Bool: return a.b;
        case Arg::Kind::Int: return a.i;
        case Arg::Kind::Float: return a.f;
        case Arg::Kind::Text: return a.s;
        // The number of components read is not kept, so an argument given as [1, 2] is written
        // with four numbers, which ArgFromJson accepts.
        case Arg::Kind::Vector: return Json::array({a.v[0], a.v[1], a.v[2], a.v[3]});
        case Arg::Kind::Object: return ctx.WriteRef(Object::Lookup(a.object));
    }
    return nullptr;
}

}  // namespace gulch

namespace gulch::reflect {

const ValueType& Codec<CallbackList>::Type() {
    static ValueType t = [] {
        ValueType v = detail::MakeSimple<CallbackList>("callbacks", ValueType::Kind::Callback);
        return v;
    }();
    return t;
}

Json Codec<CallbackList>::ToJson(const CallbackList& v, WriteContext& c) {
    Json a = Json::array();
    for (auto& e : v.entries) {
        Json o = {{"target", c.WriteRef(e.target.Get())}, {"call", e.call}};
        // The presence of the key, not its value, marks a fixed argument, so it is left out when
        // there is none. When read back, "arg": null still counts as fixed.
        if (e.hasArg) o["arg"] = ArgToJson(e.arg, c);
        a.push_back(std::move(o));
    }
    return a;
}

bool Codec<CallbackList>::FromJson(const Json& j, CallbackList& v, ReadContext& c) {
    if (!j.is_array()) return c.Fail("expected a list of callbacks [{\"target\": ..., \"call\": ...}]");
    v.entries.clear();
    // Sized once, before the loop: the deferred steps keep references to these elements, and
    // growing the vector later would leave them dangling. The list must therefore stay in place
    // and keep its size until those steps have run.
    v.entries.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(c, "[" + std::to_string(i) + "]");
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["call"].is_string())
            return c.Fail("expected {\"target\": PATH, \"call\": OPERATION[, \"arg\": VALUE]}");
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
                return c.Fail("unknown key \"" + it.key() + "\" in a callback");
        CallbackEntry& entry = v.entries[i];
        entry.call = e["call"].get<std::string>();
        {
            ReadContext::Scope t(c, ".target");
            if (!c.ReadRef(e["target"], AnyObjectType(), entry.target.MutableId())) return false;
        }
        entry.hasArg = e.contains("arg");
        Json arg = entry.hasArg ? e["arg"] : Json();
        // The path is saved by value because the scope ends with this iteration, before a later
        // deferred step would need it for messages.
        std::string where = c.path;
        // The operation (and so the argument's type) is known once the target is resolved.
        c.Defer([&entry, arg, where, &c](std::string& error) {
            Object* owner;
            const OpInfo* op;
            std::string why;
            if (!CallbackList::Resolve(entry, owner, op, &why)) {
                error = where + ": unknown operation in a binding: " + why;
                return false;
            }
            if (!entry.hasArg) return true;
            std::string saved = c.path;
            // Errors from ArgFromJson should point at the argument, so a path ending in "[0]"
            // becomes one ending in "[0].arg" for the call. The previous path is put back on
            // success and failure alike.
            c.path = where + ".arg";
            bool ok = ArgFromJson(arg, op->arg, op->argObjectType, entry.arg, c);
            c.path = saved;
            if (!ok) {
                error = c.error;
                return false;
            }
            return true;
        });
        if (c.Failed()) return false;
    }
    return true;
}

void Codec<CallbackList>::Copy(const CallbackList& s, CallbackList& d, CopyContext& c) {
    // Only the entries are copied; listeners already in d stay. The copied ids still refer to the
    // source's objects until the loop passes each target and object argument through Remap.
    d.entries = s.entries;
    for (auto& e : d.entries) {
        e.target.AssignId(c.Remap(e.target.Id()));
        if (e.arg.kind == Arg::Kind::Object) e.arg.object = c.Remap(e.arg.object);
    }
}

}  // namespace gulch::reflect
