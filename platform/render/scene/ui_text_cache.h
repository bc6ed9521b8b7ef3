#pragma once
// The glyphs of the UI's labels, kept per label: a label is laid out again
// only when what decides its glyphs changed (its text, font, pixel size,
// alignment or where it is anchored); a HUD whose numbers stand still costs no
// text layout, and a counter that ticks every frame re-lays only its own
// glyphs, into the memory its run already has.
#include "platform/core/object.h"
#include "platform/render/font.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gulch {

class UiTextCache {
public:
    // The glyphs of `text` with its aligned box at `anchor`, as Font::Layout
    // places them. `source` names the label; `pass` tells apart the draws of
    // one label (the bold face's second pass).
    std::span<const render::Font::Glyph> Glyphs(const render::Font& font, ObjectId source, int pass,
                                                std::string_view text, Vec2 anchor, const render::TextStyle& style);
    // Ends a frame: labels not drawn in it are forgotten.
    void EndFrame();
    // How many times a label was laid out (not found unchanged) since the cache was made.
    std::uint64_t Layouts() const { return layouts_; }
    std::size_t Size() const { return runs_.size(); }

private:
    struct Key {
        ObjectId source;
        int pass = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            const std::uint64_t v = (std::uint64_t(k.source.index) << 32 | k.source.generation) * 0x9E3779B97F4A7C15ull;
            return std::size_t(v ^ (v >> 29) ^ std::uint64_t(k.pass));
        }
    };
    struct Run {
        const render::Font* font = nullptr;
        std::string text;
        Vec2 anchor{0.f};
        float size = 0.f;
        render::HAlign halign = render::HAlign::Left;
        render::VAlign valign = render::VAlign::Bottom;
        std::vector<render::Font::Glyph> glyphs;
        std::uint64_t frame = 0;
    };
    std::unordered_map<Key, Run, KeyHash> runs_;
    std::uint64_t frame_ = 1;
    std::uint64_t layouts_ = 0;
};

}  // namespace gulch
