/*
 * Defines opaque colour constants computed at compile time from 24-bit hex values, plus a helper
 * that derives lighter or darker tints from them.
 */
#pragma once
// The town's colours: bright, flat, toy-like. Models pick from here so the whole
// town stays in one palette; tweak a shade here and every model follows.
#include "platform/core/math.h"

#include <cstdint>

namespace gulch::art {

// 0xRRGGBB to an opaque Color32.
constexpr Color32 Hex(std::uint32_t rgb) {
    // Each channel is shifted down and masked, so 0xE9C98B gives 233, 201, 139. Bits above the low
    // 24 are dropped, which means an alpha value cannot be passed in.
    return Color32{static_cast<std::uint8_t>((rgb >> 16) & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                   static_cast<std::uint8_t>(rgb & 0xFF), 255};
}

// Scales a colour's rgb by `f` (below 1 darkens, above 1 lightens, clamped).
constexpr Color32 Shade(Color32 c, float f) {
    // The clamp must come before the cast, because converting an out-of-range float to an 8-bit
    // integer is undefined. Fractions are cut off, not rounded.
    auto s = [f](std::uint8_t v) {
        float x = v * f;
        return static_cast<std::uint8_t>(x < 0 ? 0 : (x > 255 ? 255 : x));
    };
    // Alpha is kept as it is. Shade(Leaf, 1.1f) turns 87, 184, 71 into 95, 202, 78.
    return Color32{s(c.r), s(c.g), s(c.b), c.a};
}

namespace palette {
// items.cpp and props.cpp import these names with a using directive, so a colour added here
// becomes visible there unqualified and must not clash with names they use.
inline constexpr Color32 Sand = Hex(0xE9C98B);
inline constexpr Color32 Dirt = Hex(0xB57A45);
inline constexpr Color32 DirtDark = Hex(0x93603A);
inline constexpr Color32 PathLight = Hex(0xD9A86A);
inline constexpr Color32 Grass = Hex(0x8CC152);
inline constexpr Color32 GrassDark = Hex(0x6BA33A);

inline constexpr Color32 Wood = Hex(0xA8703F);
inline constexpr Color32 WoodLight = Hex(0xD39B5F);
inline constexpr Color32 WoodDark = Hex(0x6E4423);
inline constexpr Color32 Bark = Hex(0x7A4B28);
inline constexpr Color32 Leaf = Hex(0x57B847);
inline constexpr Color32 LeafDark = Hex(0x3E9A3A);
inline constexpr Color32 Cactus = Hex(0x4FAE5A);
inline constexpr Color32 Stone = Hex(0x9DA3A8);
inline constexpr Color32 StoneDark = Hex(0x7B8187);
inline constexpr Color32 Iron = Hex(0x4A4F57);
inline constexpr Color32 Steel = Hex(0xB8C0C8);
inline constexpr Color32 Black = Hex(0x2B2B30);
inline constexpr Color32 White = Hex(0xF7F3EA);
inline constexpr Color32 Cream = Hex(0xF4E3B5);
inline constexpr Color32 Gold = Hex(0xF7C531);
// The Dark shades are separate hex values, not results of Shade, so changing Gold leaves GoldDark
// where it is; edit both to keep a pair matched.
inline constexpr Color32 GoldDark = Hex(0xD69A16);
inline constexpr Color32 Red = Hex(0xE2453C);
inline constexpr Color32 RedDark = Hex(0xA8302B);
inline constexpr Color32 Orange = Hex(0xF28C28);
inline constexpr Color32 Yellow = Hex(0xFFD84A);
inline constexpr Color32 Hay = Hex(0xF2CE5B);
inline constexpr Color32 HayDark = Hex(0xD4A93A);
inline constexpr Color32 Blue = Hex(0x3D8BD9);
inline constexpr Color32 BlueDark = Hex(0x2A5E9E);
inline constexpr Color32 Teal = Hex(0x2FB5A6);
inline constexpr Color32 Purple = Hex(0x8E5CC2);
inline constexpr Color32 Pink = Hex(0xF0609E);
inline constexpr Color32 Money = Hex(0x6CC56A);
inline constexpr Color32 MoneyDark = Hex(0x3F8F45);
inline constexpr Color32 Glass = Hex(0x9FD8EF);
inline constexpr Color32 Skin = Hex(0xF2C29B);
inline constexpr Color32 SkinTan = Hex(0xC98E64);
inline constexpr Color32 SkinDark = Hex(0x8D5B3C);
inline constexpr Color32 Copper = Hex(0xD07A3A);
inline constexpr Color32 Beer = Hex(0xF5B92E);
}  // namespace palette

}  // namespace gulch::art
