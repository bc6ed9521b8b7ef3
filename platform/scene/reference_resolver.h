#pragma once
// The one reading of a reference's text, shared by scene files and the scenario runner:
// "Path/To/Object" (or "./child", "../sibling" where the caller has a base object),
// "$TemplatePath" and "@AssetName", resolved to the part of the named object that the
// declared type asks for, with the type checked. Callers differ only in where they look.
#include "platform/reflect/type_info.h"

#include <functional>
#include <string>
#include <string_view>

namespace gulch {

class Asset;
class SceneObject;

struct ReferenceLookup {
    std::function<Asset*(std::string_view name)> findAsset;
    // Object paths, "$TemplatePath" included.
    std::function<SceneObject*(std::string_view path)> findObject;
};

// The reference's text from its JSON value: false (with `error`) unless a string or null;
// null gives an empty text, which resolves to no object.
bool ReferenceText(const reflect::Json& json, const reflect::TypeInfo& type, std::string& text, std::string& error);

// Resolves `text` to an object of `type` (empty text: none). False, with the error a scene
// file reports, when nothing has that name or it is not of the type.
bool ResolveReference(std::string_view text, const reflect::TypeInfo& type, const ReferenceLookup& lookup,
                      ObjectId& target, std::string& error);

// The part of `object` a reference of `type` means: the object itself, its transform or its
// component of that type (null when it has none, or when `type` is no scene part at all).
Object* ReferencedPart(SceneObject& object, const reflect::TypeInfo& type);

}  // namespace gulch
