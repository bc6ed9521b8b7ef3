/*
 * Keeps laid-out glyphs per label and pass: Glyphs stamps a run with the current frame and redoes
 * its layout when an input differs, and EndFrame drops the runs that were not stamped.
 */
#include "platform/render/scene/ui_text_cache.h"

namespace gulch {

std::span<const render::Font::Glyph> UiTextCache::Glyphs(const render::Font& font, ObjectId source, int pass,
                                                         std::string_view text, Vec2 anchor,
                                                         const render::TextStyle& style) {
    // A new key gets an empty run whose null font matches no real one, so it falls through to
    // Layout. The returned span points into the run and must be used before that label is laid out
    // again or dropped.
    Run& run = runs_[Key{source, pass}];
    run.frame = frame_;
    if (run.font == &font && run.text == text && run.anchor == anchor && run.size == style.size &&
        run.halign == style.halign && run.valign == style.valign)
        return run.glyphs;
    // Assigning into the run's own string and vector keeps their memory.
    run.font = &font;
    run.text.assign(text);
    run.anchor = anchor;
    run.size = style.size;
    run.halign = style.halign;
    run.valign = style.valign;
    run.glyphs.clear();
    font.Layout(text, anchor, style, run.glyphs);
    ++layouts_;
    return run.glyphs;
}

void UiTextCache::EndFrame() {
    for (auto it = runs_.begin(); it != runs_.end();)
        it = it->second.frame == frame_ ? std::next(it) : runs_.erase(it);
    ++frame_;
}

}  // namespace gulch
