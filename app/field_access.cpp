/*
 * Turns a textual path into a live object, component and field, and moves values between it and
 * JSON. A path is first split into its parts, then the object and component are looked up in the
 * engine, the named field is converted to a whole JSON value, and the remainder of the path is
 * walked inside that copy. Reading returns the part reached; writing replaces it in the copy and
 * converts the whole copy back into the field. A failed get, set or call returns false with the
 * reason in `error`.
 */
#include "app/field_access.h"

#include "platform/core/json_text.h"
#include "platform/scene/callback_list.h"
#include "platform/scene/reference_resolver.h"

#include <cctype>
#include <limits>

namespace gulch::app {

using reflect::Json;

namespace {
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Setting one part of a field writes the whole field out and reads it back:
// the references it already holds go out as their exact identities, because a
// path cannot name every object (a component, one of same-named siblings, an
// object outside the hierarchy) and would re-point or refuse them.
constexpr const char* kExactRef = "$object";

// An object with index 12 and generation 3 goes out as {"$object": [12, 3]}. Only SetField writes
// with this context; values read through GetField use PathWriteContext, whose text a person can
// follow.
class ExactWriteContext : public reflect::WriteContext {
public:
    Json WriteRef(const Object* target) override {
        if (!target) return nullptr;
        return Json::object({{kExactRef, Json::array({target->Id().index, target->Id().generation})}});
    }
};

// Resolves references written as paths when setting fields (and the exact
// identities written back by ExactWriteContext, checked like a path).
class PathReadContext : public reflect::ReadContext {
public:
    explicit PathReadContext(Engine& e) : engine(e) {}
    bool ReadRef(const Json& j, const reflect::TypeInfo& type, ObjectId* target) override {
        // Only an object holding this one key counts as an identity. Everything else, an object
        // with further keys included, goes on to be read as reference text.
        if (j.is_object() && j.size() == 1 && j.contains(kExactRef)) return ReadExact(j[kExactRef], type, target);
        std::string text, e;
        if (!ReferenceText(j, type, text, e)) return Fail(e);
        // "Path#Component", as WriteRef writes it, is understood by ResolveReference itself.
        ReferenceLookup lookup{[this](std::string_view name) { return engine.Assets().Find(name); },
                               [this](std::string_view p) {
                                   // A leading "$" picks a template by the name after it, so
                                   // "$Coin" looks up the template "Coin"; without it the text is
                                   // a hierarchy path, found whether the object is active or not.
                                   return p.starts_with("$") ? engine.FindTemplate(p.substr(1))
                                                             : FindObject(engine, std::string(p));
                               }};
        if (!ResolveReference(text, type, lookup, *target, e)) return Fail(e);
        return true;
    }
    Engine& engine;

private:
    // Clears the target before any check, so an identity that is malformed, stale or of the wrong
    // type never leaves an old reference in it.
    bool ReadExact(const Json& id, const reflect::TypeInfo& type, ObjectId* target) {
        *target = {};
        long long index = 0, generation = 0;
        constexpr long long kMax = std::numeric_limits<std::uint32_t>::max();
        // The index starts at 1 while the generation may be 0. Both are capped at the 32-bit
        // maximum, so the narrowing casts below lose nothing.
        if (!id.is_array() || id.size() != 2 || !json::ToInt(id[0], 1, kMax, index) ||
            !json::ToInt(id[1], 0, kMax, generation))
            return Fail("a reference's identity is two whole numbers");
        const ObjectId wanted{std::uint32_t(index), std::uint32_t(generation)};
        Object* o = Object::Lookup(wanted);
        if (!o) return true;  // destroyed meanwhile: reads as empty, as the reference itself would
        // A field that takes any object skips the type check; otherwise the object's own type must
        // satisfy the field's.
        if (&type != &reflect::AnyObjectType() && !o->Type().IsA(type))
            return Fail("\"" + o->GetName() + "\" is a " + o->Type().Name() + ", expected " + type.Name());
        *target = wanted;
        return true;
    }
};

Json Vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Returns false for an unknown name and leaves `out` alone. Rotations are given as Euler angles,
// and "scale" means the local scale here and in SetObjectValue, so a value read under a name can
// be written back under it. Some names, such as "lossyScale", "childCount" and "forward", can be
// read but not set.
bool ObjectValue(SceneObject& o, const std::string& name, Json& out) {
    Transform& t = o.GetTransform();
    if (name == "name") out = o.GetName();
    else if (name == "tag") out = o.Tag();
    else if (name == "layer") out = o.Layer();
    else if (name == "active" || name == "activeSelf") out = o.ActiveSelf();
    else if (name == "activeInHierarchy") out = o.ActiveInHierarchy();
    else if (name == "position") out = Vec(t.Position());
    else if (name == "localPosition") out = Vec(t.LocalPosition());
    else if (name == "rotation" || name == "eulerAngles") out = Vec(t.EulerAngles());
    else if (name == "localRotation" || name == "localEulerAngles") out = Vec(t.LocalEulerAngles());
    else if (name == "scale" || name == "localScale") out = Vec(t.LocalScale());
    else if (name == "lossyScale") out = Vec(t.LossyScale());
    else if (name == "childCount") out = t.ChildCount();
    else if (name == "forward") out = Vec(t.Forward());
    else return false;
    return true;
}

// A bad third element is found after the first two are already stored, so `v` is only meaningful
// when this returns true.
bool ReadVec3(const Json& j, Vec3& v) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!json::ToFloat(j[i], v[i])) return false;
    }
    return true;
}

// Name and value type are tested together, so a known name with an unsuitable value falls through
// to the same error as an unknown name: "active" given 1, or "position" given two numbers. Nothing
// on the object changes in that case.
bool SetObjectValue(SceneObject& o, const std::string& name, const Json& v, std::string& error) {
    Transform& t = o.GetTransform();
    Vec3 x;
    if (name == "name" && v.is_string()) o.SetName(v.get<std::string>());
    else if (name == "tag" && v.is_string()) o.SetTag(v.get<std::string>());
    else if (long long layer = 0; name == "layer" && json::ToInt(v, 0, 31, layer)) o.SetLayer(static_cast<int>(layer));
    else if ((name == "active" || name == "activeSelf") && v.is_boolean()) o.SetActive(v.get<bool>());
    else if (name == "position" && ReadVec3(v, x)) t.SetPosition(x);
    else if (name == "localPosition" && ReadVec3(v, x)) t.SetLocalPosition(x);
    else if ((name == "rotation" || name == "eulerAngles") && ReadVec3(v, x)) t.SetEulerAngles(x);
    else if ((name == "localRotation" || name == "localEulerAngles") && ReadVec3(v, x)) t.SetLocalEulerAngles(x);
    else if ((name == "scale" || name == "localScale") && ReadVec3(v, x)) t.SetLocalScale(x);
    else {
        error = "cannot set object value \"" + name + "\" to " + v.dump();
        return false;
    }
    return true;
}

// Walks ".a[2].b" inside a JSON value; vectors also answer .x .y .z .w and colours .r .g .b .a.
Json* Navigate(Json& root, const std::string& rest, std::string& error) {
    // The cursor points into `root` throughout, so assigning through the result edits `root`, and
    // the result lives no longer than `root` does. An empty `rest` returns `root` itself. For
    // ".a[2].b" the position goes from 0 to 2 after the name, to 5 after the index, then to the
    // end.
    Json* cur = &root;
    std::size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == '.') {
            std::size_t j = i + 1;
            while (j < rest.size() && IsIdentChar(rest[j])) ++j;
            std::string key = rest.substr(i + 1, j - i - 1);
            if (key.empty()) {
                error = "empty name after '.'";
                return nullptr;
            }
            if (cur->is_object()) {
                // Presence is checked first because indexing a mutable JSON object with a missing
                // key would insert it, and a mistyped name would then quietly become a new field.
                if (!cur->contains(key)) {
                    error = "no field \"" + key + "\"";
                    return nullptr;
                }
                cur = &(*cur)[key];
            } else if (cur->is_array() && cur->size() >= 2 && cur->size() <= 4 && key.size() == 1) {
                // A letter becomes a position in the array: "y" and "g" both give 1, "w" and "a"
                // both give 3. On a three-element array "w" is therefore refused by the size
                // check.
                static const std::string xyzw = "xyzw", rgba = "rgba";
                auto k = xyzw.find(key[0]);
                if (k == std::string::npos) k = rgba.find(key[0]);
                if (k == std::string::npos || k >= cur->size()) {
                    error = "no component \"" + key + "\"";
                    return nullptr;
                }
                cur = &(*cur)[k];
            } else {
                error = "\"" + key + "\" applied to a value that has no fields";
                return nullptr;
            }
            i = j;
        } else if (rest[i] == '[') {
            auto close = rest.find(']', i);
            if (close == std::string::npos) {
                error = "missing ']'";
                return nullptr;
            }
            std::string idx = rest.substr(i + 1, close - i - 1);
            // Accepting digits alone matters because std::stoul would also take a sign or leading
            // spaces, so "[-1]" has to stop here.
            if (idx.empty() || idx.find_first_not_of("0123456789") != std::string::npos) {
                error = "bad index [" + idx + "]";
                return nullptr;
            }
            // Longer than any list could be long: no conversion that could overflow.
            std::size_t k = idx.size() > 9 ? std::numeric_limits<std::size_t>::max() : std::stoul(idx);
            if (!cur->is_array() || k >= cur->size()) {
                error = "index [" + idx + "] out of range (size " + std::to_string(cur->is_array() ? cur->size() : 0) + ")";
                return nullptr;
            }
            cur = &(*cur)[k];
            i = close + 1;
        } else {
            error = "unexpected '" + std::string(1, rest[i]) + "' in field path";
            return nullptr;
        }
    }
    return cur;
}
}  // namespace

// A component goes out as its object's path and its type name, as in "Town/Shop#Shop", which
// ParseFieldPath can split again. An object that is no asset, scene object or component leaves
// only its bare name.
Json PathWriteContext::WriteRef(const Object* target) {
    if (!target) return nullptr;
    if (auto* a = dynamic_cast<const Asset*>(target)) return "@" + a->GetName();
    if (auto* so = dynamic_cast<const SceneObject*>(target)) return so->GetTransform().Path();
    if (auto* c = dynamic_cast<const Component*>(target)) return c->GetTransform().Path() + "#" + c->Type().Name();
    return target->GetName();
}

// "Town/Shop#Shop._ShopItems[0].price" becomes object "Town/Shop", component "Shop", field
// "_ShopItems" and rest "[0].price". Only the form is checked; whether the parts exist is found
// out later by Locate and its callers. On failure `out` may be partly filled.
bool ParseFieldPath(const std::string& text, bool requireField, FieldPath& out, std::string& error) {
    out = {};
    auto hash = text.find('#');
    std::string after;
    if (hash != std::string::npos) {
        out.object = text.substr(0, hash);
        std::string rest = text.substr(hash + 1);
        // The component ends at the first dot after '#'. Dots before the '#' stay in the object
        // path, so this form can also reach objects with a dot in their name.
        auto dot = rest.find('.');
        out.component = rest.substr(0, dot);
        after = dot == std::string::npos ? "" : rest.substr(dot + 1);
        if (out.component.empty()) {
            error = "expected a component name after '#'";
            return false;
        }
    } else {
        // Without '#': the object's own values after the last '.' of the last segment.
        auto slash = text.rfind('/');
        // The search runs forward from the last '/', so the first dot of the last segment ends the
        // object path. "Player.position.x" gives object "Player", field "position" and rest ".x";
        // a dot in an earlier segment stays part of the path.
        auto dot = text.find('.', slash == std::string::npos ? 0 : slash);
        out.object = text.substr(0, dot);
        after = dot == std::string::npos ? "" : text.substr(dot + 1);
    }
    // The field stops at the first character that is no letter, digit or underscore, and `rest`
    // keeps that character, since Navigate expects to start on a '.' or '['.
    std::size_t j = 0;
    while (j < after.size() && IsIdentChar(after[j])) ++j;
    out.field = after.substr(0, j);
    out.rest = after.substr(j);
    if (out.object.empty()) {
        error = "expected an object path";
        return false;
    }
    // Without `requireField` a path that names just an object or component passes with an empty
    // field.
    if (requireField && out.field.empty()) {
        error = "expected PATH[#Component].field";
        return false;
    }
    return true;
}

// The component may be left out: "Player.Name" then means an operation of the object itself, as
// CallOperation handles it. Anything after the operation's name is refused.
bool ParseOpPath(const std::string& text, FieldPath& out, std::string& error) {
    if (!ParseFieldPath(text, true, out, error)) return false;
    if (!out.rest.empty()) {
        error = "expected PATH#Component.Operation";
        return false;
    }
    return true;
}

SceneObject* FindObject(Engine& engine, const std::string& path) {
    if (SceneObject* o = engine.FindIncludingInactive(path)) return o;
    return nullptr;
}

// Each component is compared by its own type and then by its base types, so a base name finds a
// derived component. The first component in order that matches wins, even if a later one has
// exactly that type. The object keeps ownership of the result.
Component* FindComponent(SceneObject& o, const std::string& typeName) {
    for (auto& c : o.Components())
        for (const reflect::TypeInfo* t = &c->Type(); t; t = t->Base())
            if (t->Name() == typeName) return c.get();
    return nullptr;
}

// On success a null `c` means the object's own values are addressed. That is the case without a
// component and also for "Transform" and "SceneObject", which are never looked up among the
// components.
static bool Locate(Engine& engine, const FieldPath& p, SceneObject*& o, Component*& c, std::string& error) {
    o = FindObject(engine, p.object);
    if (!o) {
        error = "no object at \"" + p.object + "\"";
        return false;
    }
    c = nullptr;
    if (!p.component.empty() && p.component != "Transform" && p.component != "SceneObject") {
        c = FindComponent(*o, p.component);
        if (!c) {
            std::string have;
            for (auto& x : o->Components()) have += (have.empty() ? "" : ", ") + x->Type().Name();
            error = "\"" + p.object + "\" has no component " + p.component + " (it has: " + have + ")";
            return false;
        }
    }
    return true;
}

bool GetField(Engine& engine, const FieldPath& p, Json& out, std::string& error) {
    SceneObject* o;
    Component* c;
    if (!Locate(engine, p, o, c, error)) return false;
    Json whole;
    if (!c) {
        if (!ObjectValue(*o, p.field, whole)) {
            error = "objects have no value \"" + p.field + "\" (name, tag, layer, active, activeInHierarchy, position, localPosition, rotation, localRotation, scale, childCount)";
            return false;
        }
    } else {
        // A declared field wins over an operation of the same name. Reading an operation actually
        // runs it, with whatever effects it has.
        const reflect::FieldInfo* f = c->Type().FindField(p.field);
        if (f) {
            PathWriteContext w;
            whole = f->type->toJson(f->address(static_cast<Object*>(c)), w);
        } else if (const reflect::OpInfo* op = c->Type().FindOp(p.field); op && op->arg == reflect::Arg::Kind::None) {
            // A query without arguments reads like a value: IsPlaying, time.
            whole = op->invoke(static_cast<Object*>(c), reflect::Arg{});
        } else {
            error = c->Type().Name() + " has no field \"" + p.field + "\"";
            return false;
        }
    }
    // The walk happens in the local copy, so the part found is copied to `out` before that copy
    // goes away. `out` stays untouched on failure.
    Json* v = Navigate(whole, p.rest, error);
    if (!v) return false;
    out = *v;
    return true;
}

bool SetField(Engine& engine, const FieldPath& p, const Json& value, std::string& error) {
    SceneObject* o;
    Component* c;
    if (!Locate(engine, p, o, c, error)) return false;
    if (!c) {
        if (p.rest.empty()) return SetObjectValue(*o, p.field, value, error);
        Json whole;
        // SetObjectValue takes whole values only, so a part is changed by reading, patching and
        // writing back: setting "position.x" to 5 on [1, 2, 3] writes [5, 2, 3]. A name that can
        // only be read, such as "forward", gets through here and is refused by the final write.
        if (!ObjectValue(*o, p.field, whole)) {
            error = "objects have no value \"" + p.field + "\"";
            return false;
        }
        Json* v = Navigate(whole, p.rest, error);
        if (!v) return false;
        *v = value;
        return SetObjectValue(*o, p.field, whole, error);
    }
    // Unlike GetField, this accepts declared fields only; an operation that reads like a value
    // cannot be assigned.
    const reflect::FieldInfo* f = c->Type().FindField(p.field);
    if (!f) {
        error = c->Type().Name() + " has no field \"" + p.field + "\"";
        return false;
    }
    void* addr = f->address(static_cast<Object*>(c));
    ExactWriteContext w;
    Json whole = f->type->toJson(addr, w);
    Json* v = Navigate(whole, p.rest, error);
    if (!v) return false;
    *v = value;
    // One context has to read both forms: after setting element 1 of a reference list to
    // "Town/Bank", that element is a path while its neighbours are still exact identities.
    PathReadContext r(engine);
    r.path = p.field + p.rest;
    if (!reflect::FieldFromJson(*f, whole, static_cast<Object*>(c), r)) {
        error = r.error;
        return false;
    }
    return true;
}

// `arg` may be null for an operation that takes none, and an argument given to such an operation
// is ignored. `result` is written only once the operation has run.
bool CallOperation(Engine& engine, const FieldPath& p, const Json* arg, Json& result, std::string& error) {
    SceneObject* o;
    Component* c;
    if (!Locate(engine, p, o, c, error)) return false;
    // Without a component the operation is looked up on the scene object's own type.
    Object* owner = c ? static_cast<Object*>(c) : static_cast<Object*>(o);
    const reflect::OpInfo* op = owner->Type().FindOp(p.field);
    if (!op) {
        std::string have;
        for (auto* x : owner->Type().Ops()) have += (have.empty() ? "" : ", ") + x->name;
        error = owner->Type().Name() + " has no operation \"" + p.field + "\" (it has: " + have + ")";
        return false;
    }
    reflect::Arg a;
    if (op->arg != reflect::Arg::Kind::None) {
        if (!arg) {
            error = "operation \"" + p.field + "\" takes an argument";
            return false;
        }
        // The argument is converted as a new field value would be, so an object argument can be
        // given as a path. The operation does not run if that fails.
        PathReadContext r(engine);
        if (!ArgFromJson(*arg, op->arg, op->argObjectType, a, r)) {
            error = r.error;
            return false;
        }
    }
    result = op->invoke(owner, a);
    return true;
}

}  // namespace gulch::app
