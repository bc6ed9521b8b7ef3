#pragma once
// A TrueType font baked once into a coverage atlas (stb_truetype), with text
// measure and glyph layout. CPU only: headless UI layout measures with the same
// numbers the renderer draws with. Covers printable ASCII and Latin-1; other
// code points are drawn as '?'. Text is UTF-8; '\n' starts a new line.
#include "platform/render/render_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::render {

class Font {
public:
    // One placed glyph: where it goes (pixels, y up) and its atlas rectangle (v up).
    struct Glyph {
        Rect screen;
        Rect uv;
    };

    // Reads and bakes a .ttf file; null and one error line when the file is
    // missing, not a font, or does not fit the atlas.
    static std::unique_ptr<Font> Load(const std::string& path, float bakeSize = 32.f);
    static std::unique_ptr<Font> FromMemory(std::vector<std::uint8_t> ttf, float bakeSize = 32.f,
                                            const std::string& name = "memory");
    ~Font();

    // Size of the text box at a line height of `size` pixels: the widest line by
    // the number of lines.
    Vec2 Measure(std::string_view text, float size) const;
    // Appends the glyph quads of `text` placed so that its aligned box sits at `anchor`.
    void Layout(std::string_view text, Vec2 anchor, const TextStyle& style, std::vector<Glyph>& out) const;

    // The coverage atlas: one byte per texel, top row first.
    int AtlasSize() const { return kAtlasSize; }
    const std::vector<std::uint8_t>& Atlas() const { return atlas_; }

    static constexpr int kAtlasSize = 1024;

private:
    Font() = default;
    struct Packed {  // a baked glyph, in atlas texels and baked-size pixels (y down)
        std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float xoff = 0, yoff = 0, xadvance = 0, xoff2 = 0, yoff2 = 0;
    };
    const Packed* Find(std::uint32_t codepoint) const;
    float LineAdvance(float size) const;

    std::vector<std::uint8_t> ttf_;
    std::vector<std::uint8_t> atlas_;
    std::vector<Packed> ascii_, latin1_;
    float bakeSize_ = 32.f;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.f;  // fractions of the baked size
};

}  // namespace gulch::render
