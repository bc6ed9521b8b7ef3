#pragma once
// Reads and writes declared fields by path, for the scenario runner and the
// inspector: "Town/Bank/MoneyPile#CollectibleLayout.maxCollectibles",
// "Player#PlayerController.moveSpeed.constantValue", "Town/Shop#Shop._ShopItems[0].price",
// "Player.position.x" (object values: name, tag, layer, active,
// activeInHierarchy, position, localPosition, rotation, localRotation, scale,
// childCount — also reachable as #Transform).
#include "platform/scene/engine.h"

#include <string>

namespace gulch::app {

struct FieldPath {
    std::string object;     // hierarchy path
    std::string component;  // empty: the object itself
    std::string field;      // first field name (may be empty for "list"-like uses)
    std::string rest;       // ".a[2].b" after the field
};

// Splits "PATH[#Component].field.sub[1]"; false with `error` when malformed.
bool ParseFieldPath(const std::string& text, bool requireField, FieldPath& out, std::string& error);
// Splits "PATH#Component.Operation".
bool ParseOpPath(const std::string& text, FieldPath& out, std::string& error);

// Finds the object (active or not) by path.
SceneObject* FindObject(Engine& engine, const std::string& path);
Component* FindComponent(SceneObject& o, const std::string& typeName);

bool GetField(Engine& engine, const FieldPath& p, reflect::Json& out, std::string& error);
bool SetField(Engine& engine, const FieldPath& p, const reflect::Json& value, std::string& error);
bool CallOperation(Engine& engine, const FieldPath& p, const reflect::Json* arg, reflect::Json& result, std::string& error);

// Writes references as hierarchy paths ("@Name" for assets).
class PathWriteContext : public reflect::WriteContext {
public:
    reflect::Json WriteRef(const Object* target) override;
};

}  // namespace gulch::app
