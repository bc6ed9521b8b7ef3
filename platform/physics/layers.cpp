/*
 * Stores layer names and one 32-bit interaction mask per layer. Lookups turn names into indices
 * and masks, and SetCollision writes each pair in both rows, so Collides gives the same answer in
 * either order.
 */
#include "platform/physics/layers.h"

#include "platform/core/log.h"

namespace gulch::physics {

namespace {
// LayerToName returns a reference, so its empty result needs an object that outlives the call.
const std::string kNoName;
}

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    matrix_.fill(kAllLayers);
}

void LayerTable::SetName(int layer, std::string_view name) {
    if (!InRange(layer)) {
        log::Warning("physics: layer {} out of range 0..31, name '{}' ignored", layer, name);
        return;
    }
    names_[layer] = std::string(name);
}

const std::string& LayerTable::LayerToName(int layer) const {
    return InRange(layer) ? names_[layer] : kNoName;
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them, layer 3 in a new table.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

std::uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void LayerTable::SetCollision(int a, int b, bool interact) {
    if (!InRange(a) || !InRange(b)) {
        log::Warning("physics: layer pair ({}, {}) out of range 0..31, ignored", a, b);
        return;
    }
    if (interact) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

bool LayerTable::Collides(int a, int b) const {
    // The range tests come first because shifting by a negative count or by 32 or more is
    // undefined.
    return InRange(a) && InRange(b) && (matrix_[a] >> b & 1u) != 0;
}

std::uint32_t LayerTable::CollisionMask(int layer) const { return InRange(layer) ? matrix_[layer] : 0u; }

}  // namespace gulch::physics
