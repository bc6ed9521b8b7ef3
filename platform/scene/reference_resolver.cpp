/*
 * Turns a reference's JSON value into text, then the text into the id of an asset or a scene part.
 * ResolveReference picks the lookup by a leading "@", checks the type, and leaves the choice of
 * part within a found object to ReferencedPart. Failures return false with a message in `error`.
 */
#include "platform/scene/reference_resolver.h"

#include "platform/scene/asset.h"
#include "platform/scene/scene_object.h"

namespace gulch {

bool ReferenceText(const reflect::Json& json, const reflect::TypeInfo& type, std::string& text, std::string& error) {
    text.clear();
    if (json.is_null()) return true;
    if (json.is_string()) {
        text = json.get<std::string>();
        return true;
    }
    error = "expected a reference to " + type.Name() + ": an object path, \"@AssetName\", \"$TemplatePath\" or null";
    return false;
}

Object* ReferencedPart(SceneObject& object, const reflect::TypeInfo& type) {
    if (&type == &reflect::AnyObjectType() || &type == &SceneObject::StaticType()) return &object;
    if (&type == &Transform::StaticType()) return &object.GetTransform();
    if (type.Kind() == reflect::TypeKind::Component) return object.GetComponent(type);
    return nullptr;
}

bool ResolveReference(std::string_view text, const reflect::TypeInfo& type, const ReferenceLookup& lookup,
                      ObjectId& target, std::string& error) {
    // Reset first, so a failure or an empty text leaves a default id, not the caller's old one.
    target = {};
    if (text.empty()) return true;
    if (text.starts_with("@")) {
        std::string name(text.substr(1));
        // An unset lookup counts as an unknown name, since calling an empty std::function would
        // throw.
        Asset* a = lookup.findAsset ? lookup.findAsset(name) : nullptr;
        if (!a) {
            error = "unknown asset \"" + name + "\"";
            return false;
        }
        if (&type != &reflect::AnyObjectType() && !a->Type().IsA(type)) {
            error = "asset \"" + name + "\" is a " + a->Type().Name() + ", expected " + type.Name();
            return false;
        }
        target = a->Id();
        return true;
    }
    // A reference read back from a running scene names its component too
    // ("UI/CoinBar/Amount#Text"); writing that text back means the same part.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    SceneObject* o = lookup.findObject ? lookup.findObject(text) : nullptr;
    if (!o) {
        error = "missing reference: no object at \"" + std::string(text) + "\"";
        return false;
    }
    // For "UI/CoinBar/Amount#Text" the lookup saw only "UI/CoinBar/Amount"; the declared type
    // alone picks the part, whatever followed the '#'.
    Object* part = ReferencedPart(*o, type);
    if (!part) {
        error = "\"" + std::string(text) + "\" has no " + type.Name();
        return false;
    }
    target = part->Id();
    return true;
}

}  // namespace gulch
