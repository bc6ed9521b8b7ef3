/*
 * Registers a texture's fields and makes its pixels on the CPU: a built-in sprite if one is named
 * and found, otherwise a pattern. PixelSize settles the side first, and both ways of drawing use
 * it.
 */
#include "platform/render/scene/texture.h"

#include "platform/core/log.h"
#include "platform/render/scene/builtin_sprites.h"

#include <algorithm>

namespace gulch {

template <>
struct reflect::EnumNames<TexturePattern> {
    static constexpr std::array<const char*, 3> names{"Solid", "Checker", "Stripes"};
};

GULCH_DEFINE(Texture) {
    t.Field("sprite", &Texture::sprite);
    t.Field("pattern", &Texture::pattern);
    t.Field("color", &Texture::color);
    t.Field("secondColor", &Texture::secondColor);
    t.Field("size", &Texture::size);
    t.Field("tiles", &Texture::tiles);
    t.Field("smooth", &Texture::smooth);
}

namespace {
// Rounds to nearest, so 0.5 gives 128. Values above 1 give 255, and negative ones or NaN fail the
// test and give 0.
std::uint8_t Byte(float c) { return c > 0.f ? static_cast<std::uint8_t>(std::min(c, 1.f) * 255.f + 0.5f) : 0; }
Color32 Bytes(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
}  // namespace

int Texture::PixelSize() const { return std::clamp(size, 4, 1024); }

std::vector<Color32> Texture::Pixels() const {
    const int n = PixelSize();
    if (!sprite.empty()) {
        std::vector<Color32> drawn = DrawBuiltinSprite(sprite, n);
        if (!drawn.empty()) return drawn;
        log::Warning("Texture '{}': no built-in sprite named '{}'; drawing its pattern", GetName(), sprite);
    }
    // At most one tile per pixel, so no tile is narrower than a pixel.
    const int t = std::clamp(tiles, 1, n);
    const Color32 a = Bytes(color), b = Bytes(secondColor);
    std::vector<Color32> out(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // With 64 pixels and 8 tiles, x = 7 falls in tile 0 and x = 8 in tile 1.
            const int cx = x * t / n, cy = y * t / n;
            bool second = false;
            if (pattern == TexturePattern::Checker) second = (cx + cy) % 2 == 1;
            else if (pattern == TexturePattern::Stripes) second = cx % 2 == 1;
            out[static_cast<std::size_t>(y) * n + x] = second ? b : a;
        }
    return out;
}

}  // namespace gulch
