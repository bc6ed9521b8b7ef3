/*
 * Turns TrueType bytes into a fixed-size coverage atlas with two glyph tables, then answers size
 * and placement questions from those tables alone. Load hands the file's bytes to FromMemory,
 * which returns a font only after packing has succeeded, so Measure and Layout can index full
 * tables. Both walk the text with NextCodepoint and Find and sum the same scaled advances, without
 * kerning, which keeps a measured box and the placed glyphs in agreement. Vertical metrics are
 * stored as fractions, so a draw size simply multiplies them.
 */
#include "platform/render/font.h"

#include "platform/core/log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace gulch::render {

namespace {

constexpr int kAsciiFirst = 32, kAsciiCount = 95;     // ' ' .. '~'
constexpr int kLatin1First = 160, kLatin1Count = 96;  // NBSP .. 'ÿ'

// Decodes one UTF-8 code point; malformed bytes come out as '?' one at a time.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    std::uint8_t c = byte(i);
    if (c < 0x80) { ++i; return c; }
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the text uses up one byte
    // only, so decoding resumes at the next byte and i still moves forward.
    if (extra < 0 || i + extra >= text.size()) { ++i; return '?'; }
    // Keeps the lead byte's payload bits: five, four or three of them for one, two or three
    // continuation bytes. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, 'é'.
    std::uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) { ++i; return '?'; }
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, float bakeSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::Error("Font: cannot open '{}'", path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(bytes), bakeSize, path);
}

std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> ttf, float bakeSize, const std::string& name) {
    std::unique_ptr<Font> font(new Font());
    // stbtt_InitFont keeps a pointer into the bytes, so they move to their final owner before info
    // is set up.
    font->ttf_ = std::move(ttf);
    // Sizes of 1 or less, and NaN, fall back to 32; Measure and Layout divide by this value.
    font->bakeSize_ = bakeSize > 1.f ? bakeSize : 32.f;
    stbtt_fontinfo info;
    if (font->ttf_.empty() || stbtt_GetFontOffsetForIndex(font->ttf_.data(), 0) < 0 ||
        !stbtt_InitFont(&info, font->ttf_.data(), stbtt_GetFontOffsetForIndex(font->ttf_.data(), 0))) {
        log::Error("Font: '{}' is not a TrueType font", name);
        return nullptr;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Descent is negative below the baseline, so this is the full height. Ascent 1600 and descent
    // -400 give 2000, hence fractions 0.8 and -0.2. The packer scales a positive font_size by the
    // same height.
    float em = static_cast<float>(ascent - descent);
    if (em <= 0) em = 1;
    font->ascent_ = ascent / em;
    font->descent_ = descent / em;
    font->lineGap_ = lineGap / em;

    font->atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_packedchar ascii[kAsciiCount], latin1[kLatin1Count];
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = font->bakeSize_;
    ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = ascii;
    ranges[1].font_size = font->bakeSize_;
    ranges[1].first_unicode_codepoint_in_range = kLatin1First;
    ranges[1].num_chars = kLatin1Count;
    ranges[1].chardata_for_range = latin1;

    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, font->atlas_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
        log::Error("Font: cannot start packing '{}'", name);
        return nullptr;
    }
    // Glyphs are rasterised at double resolution both ways, so atlas rectangles are larger than
    // the glyph in baked pixels. Layout therefore sizes quads from the offsets and uses x0..y1 for
    // texture coordinates.
    stbtt_PackSetOversampling(&pack, 2, 2);
    int packed = stbtt_PackFontRanges(&pack, font->ttf_.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!packed) {
        log::Error("Font: '{}' at {} px does not fit a {}x{} atlas", name, font->bakeSize_, kAtlasSize, kAtlasSize);
        return nullptr;
    }
    auto copy = [](const stbtt_packedchar* src, int n, std::vector<Packed>& dst) {
        dst.resize(n);
        for (int k = 0; k < n; ++k)
            dst[k] = {src[k].x0, src[k].y0, src[k].x1, src[k].y1, src[k].xoff, src[k].yoff,
                      src[k].xadvance, src[k].xoff2, src[k].yoff2};
    };
    copy(ascii, kAsciiCount, font->ascii_);
    copy(latin1, kLatin1Count, font->latin1_);
    return font;
}

const Font::Packed* Font::Find(std::uint32_t cp) const {
    if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount) return &ascii_[cp - kAsciiFirst];
    if (cp >= kLatin1First && cp < kLatin1First + kLatin1Count) return &latin1_[cp - kLatin1First];
    // Control characters such as tab land here too, so callers can dereference the result without
    // a null check.
    return &ascii_['?' - kAsciiFirst];
}

float Font::LineAdvance(float size) const { return size * (1.f + lineGap_); }

Vec2 Font::Measure(std::string_view text, float size) const {
    float scale = size / bakeSize_;
    float widest = 0, line = 0;
    int lines = 1;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += Find(cp)->xadvance * scale;
    }
    widest = std::max(widest, line);
    // Empty text still counts as one line, and a trailing '\n' adds one. At size 20 with a line
    // gap of 0.1, three lines give 20 + 2 * 22 = 64.
    return {widest, size + (lines - 1) * LineAdvance(size)};
}

void Font::Layout(std::string_view text, Vec2 anchor, const TextStyle& style, std::vector<Glyph>& out) const {
    float size = style.size;
    float scale = size / bakeSize_;
    Vec2 box = Measure(text, size);
    float top = style.valign == VAlign::Top      ? anchor.y
                : style.valign == VAlign::Middle ? anchor.y + box.y * 0.5f
                                                 : anchor.y + box.y;
    const float inv = 1.f / kAtlasSize;
    // For one line of size 20 with its bottom at y 0, top is 20; an ascent of 0.8 puts the
    // baseline at 4, leaving room for a descent of -0.2.
    float baseline = top - size * ascent_;
    std::size_t lineStart = 0;
    // The <= gives a trailing '\n' its empty last line, as Measure counts it; after the last line
    // lineStart is size + 1 and the loop ends.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        float width = Measure(line, size).x;
        float x = style.halign == HAlign::Left     ? anchor.x
                  : style.halign == HAlign::Center ? anchor.x - width * 0.5f
                                                   : anchor.x - width;
        for (std::size_t i = 0; i < line.size();) {
            const Packed& g = *Find(NextCodepoint(line, i));
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                // Baked offsets are y down from the baseline; the screen is y up.
                Rect screen{x + g.xoff * scale, baseline - g.yoff2 * scale, (g.xoff2 - g.xoff) * scale,
                            (g.yoff2 - g.yoff) * scale};
                // The atlas stores its top row first while v runs up, so the lower edge y1 becomes
                // the rectangle's origin: y0 = 0 and y1 = 256 of 1024 give v 0.75 and height 0.25.
                Rect uv{g.x0 * inv, 1.f - g.y1 * inv, (g.x1 - g.x0) * inv, (g.y1 - g.y0) * inv};
                out.push_back({screen, uv});
            }
            x += g.xadvance * scale;
        }
        baseline -= LineAdvance(size);
        lineStart = lineEnd + 1;
    }
}

}  // namespace gulch::render
