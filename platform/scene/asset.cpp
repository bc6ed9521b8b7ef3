/*
 * Owns assets in a map keyed by name and hands out raw pointers that stay valid until Clear or the
 * registry's destruction. Both Create paths set the name before calling Add, because Add copies it
 * as the key; a later SetName leaves that key unchanged.
 */
#include "platform/scene/asset.h"

#include "platform/core/log.h"

namespace gulch {

const reflect::TypeInfo& Asset::StaticType() {
    static reflect::TypeInfo* info = [] {
        auto* t = new reflect::TypeInfo("Asset", nullptr, reflect::TypeKind::Asset);
        t->Register();
        return t;
    }();
    return *info;
}

Asset* AssetRegistry::Add(std::unique_ptr<Asset> asset) {
    if (!asset) return nullptr;
    const std::string& name = asset->GetName();
    if (name.empty() || assets_.count(name)) {
        log::Error("Asset name '{}' is empty or already taken", name);
        return nullptr;
    }
    // The pointer is taken before the move, which leaves asset null. On the refusals above, asset
    // still owns the object and destroys it on return.
    Asset* raw = asset.get();
    assets_.emplace(name, std::move(asset));
    return raw;
}

Asset* AssetRegistry::Create(const reflect::TypeInfo& type, std::string name) {
    if (type.Kind() != reflect::TypeKind::Asset || type.IsAbstract()) {
        log::Error("'{}' is not an asset type", type.Name());
        return nullptr;
    }
    std::unique_ptr<Asset> a(static_cast<Asset*>(type.CreateObject()));
    a->SetName(std::move(name));
    return Add(std::move(a));
}

Asset* AssetRegistry::Find(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second.get();
}

std::vector<Asset*> AssetRegistry::All() const {
    std::vector<Asset*> out;
    for (auto& [_, a] : assets_) out.push_back(a.get());
    return out;
}

void AssetRegistry::Clear() { assets_.clear(); }

}  // namespace gulch
