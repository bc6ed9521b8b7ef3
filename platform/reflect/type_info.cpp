/*
 * Keeps the program's table of described types and uses those descriptions to write, read and copy
 * objects field by field. Types arrive while GULCH_DEFINE blocks run during static initialization;
 * name clashes are collected as text for a later check instead of stopping there. The record
 * functions list a type's fields, ask each one for its address in the owner, and call the
 * conversion functions of its value type. A context passes through these calls and carries the
 * JSON path, the first error and the handling of references.
 */
#include "platform/reflect/type_info.h"

#include <cmath>

#include "platform/reflect/context.h"
#include "platform/reflect/declare.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace gulch::reflect {
namespace {
// A function-local static, because static initializers in other source files register types in no
// fixed order and may run before this file's globals exist. std::less<> lets Find search by
// string_view without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
RoutineStarter g_starter = nullptr;
std::vector<std::string>& Errors() {
    static std::vector<std::string> e;
    return e;
}
std::string Spelling(const TypeInfo& t, const std::string& cppName) { return cppName.empty() ? t.Name() : cppName; }
}  // namespace

std::string CppTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence the free; on failure the pointer is null,
    // which free accepts, and the mangled name is returned.
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : type.name();
    std::free(plain);
    return out;
}

const std::vector<std::string>& DeclarationErrors() { return Errors(); }

const TypeInfo& AnyObjectType() {
    static TypeInfo t("Object", nullptr, TypeKind::Record);
    return t;
}

void SetRoutineStarter(RoutineStarter s) { g_starter = s; }
RoutineStarter GetRoutineStarter() { return g_starter; }

TypeInfo::TypeInfo(std::string name, const TypeInfo* base, TypeKind kind)
    : name_(std::move(name)), base_(base), kind_(kind) {}

void TypeInfo::Register() {
    auto [it, added] = Registry().emplace(name_, this);
    // emplace leaves an existing entry alone, so `it` then points at the earlier type. Registering
    // the same description twice is no error.
    if (added || it->second == this) return;
    Errors().push_back("two declared types are named \"" + name_ + "\": " + Spelling(*it->second, it->second->cppName_) +
                       " and " + Spelling(*this, cppName_));
    // The later one takes the name, as before: test binaries declare stand-ins
    // named like the game's types, and the executable refuses to start anyway.
    it->second = this;
}

void TypeInfo::AddField(FieldInfo f) {
    // The whole base chain is checked, since a field name is also the JSON key and must mean one
    // member.
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const FieldInfo& existing : t->fields_)
            if (existing.name == f.name) {
                Errors().push_back(t == this ? "field \"" + f.name + "\" is declared twice in " + Spelling(*this, cppName_)
                                             : "field \"" + f.name + "\" is declared in " + Spelling(*this, cppName_) +
                                                   " and in its base " + Spelling(*t, t->cppName_));
                return;
            }
    fields_.push_back(std::move(f));
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeInfo::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [_, t] : Registry()) out.push_back(t);
    return out;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

// The pointers lead into each type's own field vector, so they hold only while no more fields are
// added.
std::vector<const FieldInfo*> TypeInfo::Fields() const {
    std::vector<const FieldInfo*> out;
    if (base_) out = base_->Fields();
    for (auto& f : fields_) out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

// Searches from the derived type upwards, so an operation hides one of the same name in a base;
// Ops() lists both.
const OpInfo* TypeInfo::FindOp(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& o : t->ops_)
            if (o.name == name) return &o;
    return nullptr;
}

std::vector<const OpInfo*> TypeInfo::Ops() const {
    std::vector<const OpInfo*> out;
    if (base_) out = base_->Ops();
    for (auto& o : ops_) out.push_back(&o);
    return out;
}

int TypeInfo::ExecutionOrder() const {
    // The nearest declared order wins. hasOrder_ tells an explicit 0 from none: a class with
    // Order(0) over a base with Order(5) gets 0.
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t->hasOrder_) return t->order_;
    return 0;
}

Json RecordToJson(const TypeInfo& type, const void* owner, WriteContext& ctx) {
    Json o = Json::object();
    for (const FieldInfo* f : type.Fields())
        o[f->name] = f->type->toJson(f->address(const_cast<void*>(owner)), ctx);
    return o;
}

namespace {
std::string FormatLimit(double v) {
    // Whole numbers print without a fraction, 10000 rather than 10000.0. Below 1e15 the cast to
    // long long is exact.
    Json j = v == std::floor(v) && std::fabs(v) < 1e15 ? Json(static_cast<long long>(v)) : Json(v);
    return j.dump();
}
}  // namespace

bool RecordFromJson(const TypeInfo& type, const Json& json, void* owner, ReadContext& ctx, bool strict) {
    return RecordFromJson(type, json, owner, ctx, strict, {});
}

// Keys missing from `json` leave their fields as they were. A failure stops at once, and fields
// read before it keep their new values.
bool RecordFromJson(const TypeInfo& type, const Json& json, void* owner, ReadContext& ctx, bool strict,
                    std::initializer_list<std::string_view> skip) {
    if (!json.is_object()) return ctx.Fail("expected an object of " + type.Name() + ", found " + json.type_name());
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (std::find(skip.begin(), skip.end(), std::string_view(it.key())) != skip.end()) continue;
        const FieldInfo* f = type.FindField(it.key());
        ReadContext::Scope s(ctx, "." + it.key());
        if (!f) {
            if (strict) return ctx.Fail("unknown field \"" + it.key() + "\" of " + type.Name());
            continue;
        }
        if (!FieldFromJson(*f, it.value(), owner, ctx)) return false;
    }
    return true;
}

bool FieldFromJson(const FieldInfo& field, const Json& json, void* owner, ReadContext& ctx) {
    if (field.limited && json.is_number()) {
        double v = json.get<double>();
        // Both ends are accepted, and the negated form also refuses NaN. The check precedes the
        // write, so a refused number leaves the field unchanged.
        if (!(v >= field.min && v <= field.max))
            return ctx.Fail(json.dump() + " is outside the limits " + FormatLimit(field.min) + ".." +
                            FormatLimit(field.max) + " of " + field.name);
    }
    return field.type->fromJson(json, field.address(owner), ctx);
}

void CopyRecord(const TypeInfo& type, const void* src, void* dst, CopyContext& ctx) {
    for (const FieldInfo* f : type.Fields())
        f->type->copy(f->address(const_cast<void*>(src)), f->address(dst), ctx);
}

// ---- contexts ----

bool ReadContext::ReadRef(const Json& json, const TypeInfo& type, ObjectId* target) {
    *target = {};
    if (json.is_null()) return true;
    return Fail("a reference to " + type.Name() + " cannot be resolved here");
}

void ReadContext::Defer(std::function<bool(std::string& error)> check) {
    std::string e;
    if (!check(e)) Fail(e);
}

// Keeps the first error, which has the innermost path, and returns false so that callers can
// return its result directly.
bool ReadContext::Fail(const std::string& message) {
    if (error.empty()) error = (path.empty() ? std::string("(top)") : path) + ": " + message;
    return false;
}

// Remembers the old path length, and the destructor cuts back to it, so scopes must end in reverse
// order of their start.
ReadContext::Scope::Scope(ReadContext& c, const std::string& segment) : ctx(c), length(c.path.size()) {
    c.path += segment;
}
ReadContext::Scope::~Scope() { ctx.path.resize(length); }

Json WriteContext::WriteRef(const Object*) { return nullptr; }

}  // namespace gulch::reflect
