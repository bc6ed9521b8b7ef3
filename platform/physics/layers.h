#pragma once
// The 32 physics layers: a name per layer and a symmetric 32×32 matrix of which
// layers interact. One matrix serves both solid contacts and trigger overlaps.
#include "platform/physics/types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gulch::physics {

// Layer 2 is skipped by ray and overlap masks built from this constant.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

class LayerTable {
public:
    // Names 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
    // 5 "UI"; the rest unnamed. Every pair of layers interacts.
    LayerTable();

    // Names a layer; out of range is logged and ignored. An empty name frees it.
    void SetName(int layer, std::string_view name);
    // The layer's name, or "" when unnamed or out of range.
    const std::string& LayerToName(int layer) const;
    // The first layer with this exact name, or -1.
    int NameToLayer(std::string_view name) const;
    // Mask with the bit of each named layer set; unknown names are skipped.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    // Sets whether layers a and b interact (both directions).
    void SetCollision(int a, int b, bool interact);
    bool Collides(int a, int b) const;
    // Bits of every layer that interacts with `layer` (0 for out-of-range layers).
    std::uint32_t CollisionMask(int layer) const;

    static bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }

private:
    std::array<std::string, kLayerCount> names_;
    std::array<std::uint32_t, kLayerCount> matrix_{};
};

}  // namespace gulch::physics
