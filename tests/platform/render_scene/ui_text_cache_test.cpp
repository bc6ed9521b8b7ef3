// Label glyphs are kept between frames: what is drawn must still be what a
// fresh layout gives after any change, and only the changed label is laid out.
#include "platform/render/scene/ui_text_cache.h"

#include <gtest/gtest.h>

#include <memory>

namespace gulch {
namespace {

using render::Font;

class UiTextCacheTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").release();
        ASSERT_NE(font_, nullptr);
    }
    static void TearDownTestSuite() { delete font_; }

    static void ExpectFreshLayout(std::span<const Font::Glyph> got, std::string_view text, Vec2 anchor,
                                  const render::TextStyle& style) {
        std::vector<Font::Glyph> want;
        font_->Layout(text, anchor, style, want);
        ASSERT_EQ(got.size(), want.size()) << text;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].screen.x, want[i].screen.x) << text << " glyph " << i;
            EXPECT_EQ(got[i].screen.y, want[i].screen.y) << text << " glyph " << i;
            EXPECT_EQ(got[i].screen.w, want[i].screen.w) << text << " glyph " << i;
            EXPECT_EQ(got[i].uv.x, want[i].uv.x) << text << " glyph " << i;
        }
    }

    static Font* font_;
    UiTextCache cache;
    const ObjectId counter{1, 1}, title{2, 1};
};
Font* UiTextCacheTest::font_ = nullptr;

TEST_F(UiTextCacheTest, OnlyALabelWhoseGlyphsChangeIsLaidOutAgain) {
    render::TextStyle style;
    style.size = 40;
    auto frame = [&](std::string_view count, Vec2 at, const render::TextStyle& s) {
        ExpectFreshLayout(cache.Glyphs(*font_, counter, 0, count, at, s), count, at, s);
        ExpectFreshLayout(cache.Glyphs(*font_, title, 0, "Gulch", {10, 900}, style), "Gulch", {10, 900}, style);
        cache.EndFrame();
    };
    frame("7", {100, 100}, style);
    EXPECT_EQ(cache.Layouts(), 2u);
    frame("7", {100, 100}, style);  // nothing changed
    EXPECT_EQ(cache.Layouts(), 2u);

    frame("8", {100, 100}, style);  // same length, other glyph
    frame("1024", {100, 100}, style);
    frame("1024", {140, 100}, style);  // moved
    render::TextStyle bigger = style;
    bigger.size = 48;
    frame("1024", {140, 100}, bigger);
    bigger.halign = render::HAlign::Right;
    frame("1024", {140, 100}, bigger);
    // The title never changed: one layout for each of the counter's five changes.
    EXPECT_EQ(cache.Layouts(), 2u + 5u);
}

TEST_F(UiTextCacheTest, PassesOfOneLabelAndLabelsThatWentAreKeptApart) {
    render::TextStyle style;
    cache.Glyphs(*font_, counter, 0, "12", {0, 0}, style);
    cache.Glyphs(*font_, counter, 1, "12", {1, 0}, style);  // the bold pass, a hair to the right
    cache.EndFrame();
    ExpectFreshLayout(cache.Glyphs(*font_, counter, 0, "12", {0, 0}, style), "12", {0, 0}, style);
    ExpectFreshLayout(cache.Glyphs(*font_, counter, 1, "12", {1, 0}, style), "12", {1, 0}, style);
    EXPECT_EQ(cache.Layouts(), 2u);
    cache.EndFrame();
    cache.Glyphs(*font_, title, 0, "x", {0, 0}, style);
    cache.EndFrame();  // the counter was not drawn this frame
    EXPECT_EQ(cache.Size(), 1u);
}

}  // namespace
}  // namespace gulch
