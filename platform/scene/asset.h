#pragma once
// Shared assets: objects outside scenes (variables, channels, pooled-object
// kinds, settings, animator controllers), shared by reference and loaded by
// name. The registry owns them for the life of the engine.
#include "platform/core/object.h"
#include "platform/reflect/declare.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace gulch {

class Asset : public Object {
public:
    static constexpr reflect::TypeKind kTypeKind = reflect::TypeKind::Asset;
    using GulchDeclaredSelf = Asset;  // the nearest declared base of what derives from it
    static const reflect::TypeInfo& StaticType();
    const std::string& GetName() const override { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

class AssetRegistry {
public:
    // Takes ownership; a name already taken is refused (returns nullptr, logs).
    Asset* Add(std::unique_ptr<Asset> asset);
    template <typename T>
    T* Create(std::string name) {
        auto a = std::make_unique<T>();
        a->SetName(std::move(name));
        return static_cast<T*>(Add(std::move(a)));
    }
    // Creates an asset of a declared type by type name.
    Asset* Create(const reflect::TypeInfo& type, std::string name);
    Asset* Find(std::string_view name) const;
    template <typename T>
    T* Load(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }
    std::vector<Asset*> All() const;
    void Clear();

private:
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
};

}  // namespace gulch
