#pragma once
// One declaration per type. Each behaviour, record and asset type describes,
// next to its definition, its name, a factory, its fields and its bindable
// operations. That one description serves save records, scene files, template
// copies, callback bindings, animation events and the scenario runner.
//
//   // header, inside the class:
//   GULCH_OBJECT(PlayerController, CachedAnimator)
//   // .cpp:
//   GULCH_DEFINE(PlayerController) {
//       t.Field("moveSpeed", &PlayerController::moveSpeed);
//       t.Op("GotoTarget", &PlayerController::GotoTarget);
//   }
#include "platform/core/object.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace gulch::reflect {

using Json = nlohmann::json;
class TypeInfo;
class ReadContext;
class WriteContext;
class CopyContext;

// How one value type converts to JSON and back, and copies (with reference remapping).
struct ValueType {
    std::string name;
    enum class Kind { Bool, Integer, Float, Text, Vector, Color, Enum, List, Record, Ref, Callback, Other } kind;
    Json (*toJson)(const void* value, WriteContext& ctx);
    bool (*fromJson)(const Json& json, void* value, ReadContext& ctx);  // false after ctx.Fail(...)
    void (*copy)(const void* src, void* dst, CopyContext& ctx);
    const TypeInfo* record = nullptr;  // Record and Ref kinds: the declared type
    const ValueType* element = nullptr;  // List kind
};

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* owner)> address;  // owner: Object* for objects, the record itself otherwise
    // Counts, capacities and rates declare the values they accept ([Limit: min..max]); a file,
    // record or scenario value outside them is refused, never clamped in silence.
    bool limited = false;
    double min = 0, max = 0;
};

// An argument for a bound operation: a callback-list entry's fixed argument,
// an animation event's parameter, or a channel payload.
struct Arg {
    enum class Kind { None, Bool, Int, Float, Text, Object, Vector } kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    ObjectId object;
    float v[4] = {0, 0, 0, 0};
    static Arg None() { return {}; }
};

struct OpInfo {
    std::string name;
    Arg::Kind arg = Arg::Kind::None;
    const ValueType* argType = nullptr;      // declared parameter type (nullptr: none)
    const TypeInfo* argObjectType = nullptr;  // for object-reference parameters
    // Calls the operation; the result (if any) as JSON (null for none).
    std::function<Json(void* owner, const Arg& arg)> invoke;
};

enum class TypeKind { Record, Component, Asset, SceneObject };

// Per-frame hooks a class may declare (bits of TypeInfo::DeclaredHooks).
enum HookBits : std::uint8_t { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kAllHooks = 7 };

class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base, TypeKind kind);

    const std::string& Name() const { return name_; }
    const TypeInfo* Base() const { return base_; }
    TypeKind Kind() const { return kind_; }
    bool IsA(const TypeInfo& other) const;
    bool IsAbstract() const { return !create_; }

    // Walks this type and its bases (base fields first).
    std::vector<const FieldInfo*> Fields() const;
    const FieldInfo* FindField(std::string_view name) const;
    const OpInfo* FindOp(std::string_view name) const;
    std::vector<const OpInfo*> Ops() const;
    int ExecutionOrder() const;
    // The per-frame hooks this very class declares (HookBits); a class whose
    // declarations cannot be told apart (overloads, private hooks) counts as
    // declaring them all.
    std::uint8_t DeclaredHooks() const { return declaredHooks_; }
    // The C++ class described (null when unknown): lets the engine see that an
    // object's class has no declaration of its own.
    const std::type_info* Class() const { return class_; }

    // Factories: objects (components, assets) and plain records.
    Object* CreateObject() const { return createObject_ ? createObject_() : nullptr; }
    std::shared_ptr<void> CreateRecord() const { return create_ ? create_() : nullptr; }

    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

    // Builder side.
    template <typename C> class Builder;
    void AddField(FieldInfo f);
    void LimitLastField(double min, double max) {
        fields_.back().limited = true;
        fields_.back().min = min;
        fields_.back().max = max;
    }
    void AddOp(OpInfo o) { ops_.push_back(std::move(o)); }
    void SetExecutionOrder(int order) { order_ = order; hasOrder_ = true; }
    void SetFactories(std::shared_ptr<void> (*create)(), Object* (*createObject)()) {
        create_ = create;
        createObject_ = createObject;
    }
    void SetClass(const std::type_info* cls, std::uint8_t declaredHooks) {
        class_ = cls;
        declaredHooks_ = declaredHooks;
    }
    void SetCppName(std::string name) { cppName_ = std::move(name); }
    // Adds the type to the registry. A name already taken by another type is refused and
    // recorded in DeclarationErrors(), as is a field declared twice (AddField).
    void Register();

private:
    std::string name_;
    std::string cppName_;
    const TypeInfo* base_;
    TypeKind kind_;
    std::vector<FieldInfo> fields_;
    std::vector<OpInfo> ops_;
    int order_ = 0;
    bool hasOrder_ = false;
    std::uint8_t declaredHooks_ = kAllHooks;
    const std::type_info* class_ = nullptr;
    std::shared_ptr<void> (*create_)() = nullptr;
    Object* (*createObject_)() = nullptr;
};

// Faults in the declarations linked into this program: two types with one name, a field
// declared twice. The executable refuses to start while there are any.
const std::vector<std::string>& DeclarationErrors();

// Stands for "any object" where a reference may point at anything (callback targets).
const TypeInfo& AnyObjectType();

// Fields and operations of a record (plain struct) or object type.
Json RecordToJson(const TypeInfo& type, const void* owner, WriteContext& ctx);
bool RecordFromJson(const TypeInfo& type, const Json& json, void* owner, ReadContext& ctx, bool strict);
// The same, passing over the keys in `skip` (a scene file's "type" and "enabled" stand beside a
// component's fields): the value is read in place instead of copied without them.
bool RecordFromJson(const TypeInfo& type, const Json& json, void* owner, ReadContext& ctx, bool strict,
                    std::initializer_list<std::string_view> skip);
// Reads one field's value, refusing numbers outside the field's declared limits.
bool FieldFromJson(const FieldInfo& field, const Json& json, void* owner, ReadContext& ctx);
void CopyRecord(const TypeInfo& type, const void* src, void* dst, CopyContext& ctx);

}  // namespace gulch::reflect
