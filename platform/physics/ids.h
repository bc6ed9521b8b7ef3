#pragma once
// Generational handles of the physics world. An id names a slot and the
// generation it was issued for; once the slot is freed and reused, old ids no
// longer match and every call given one does nothing (or returns a default).
#include <cstdint>

namespace gulch::physics {

struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live collider
    bool Valid() const { return generation != 0; }
    friend constexpr bool operator==(const ColliderId&, const ColliderId&) = default;
};

struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live body
    bool Valid() const { return generation != 0; }
    friend constexpr bool operator==(const BodyId&, const BodyId&) = default;
};

}  // namespace gulch::physics
