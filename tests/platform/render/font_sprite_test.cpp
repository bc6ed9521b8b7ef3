/*
 * Checks how a font measures and lays out text, and how an atlas packs sprites. The font tests
 * share one baked font, loaded before the first of them and deleted after the last, while each
 * atlas test fills a small atlas of its own. Placement is tested by reading atlas pixels back
 * through the uv rects that Add returned. Tests of refused input set up a LogCapture first and
 * then count its lines.
 */
#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/sprite_atlas.h"

#include <gtest/gtest.h>

namespace gulch::render {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public testing::Test {
protected:
    // The raw static pointer takes ownership here. Releasing an empty result gives null, which the
    // assert then reports.
    static void SetUpTestSuite() {
        font_ = Font::Load(kDejaVu).release();
        ASSERT_NE(font_, nullptr) << "cannot bake " << kDejaVu;
    }
    static void TearDownTestSuite() { delete font_; }
    static Font* font_;
};
Font* FontTest::font_ = nullptr;

TEST_F(FontTest, MeasureGrowsWithTextLinesAndSize) {
    const Font& f = *font_;
    // Empty text has no width but is still one line tall, so its height is the size asked for.
    EXPECT_EQ(f.Measure("", 20).x, 0);
    EXPECT_FLOAT_EQ(f.Measure("", 20).y, 20);
    EXPECT_LT(f.Measure("iii", 32).x, f.Measure("WWW", 32).x);
    // Width scales linearly with size, so doubling 32 to 64 doubles it.
    EXPECT_NEAR(f.Measure("Howdy", 64).x, 2 * f.Measure("Howdy", 32).x, 1e-3);
    Vec2 two = f.Measure("Howdy\npartner", 32);
    // The widest line sets the width and the line count sets the height, here more than 63 for two
    // lines of 32.
    EXPECT_FLOAT_EQ(two.x, f.Measure("partner", 32).x);
    EXPECT_GT(two.y, 2 * 32 - 1);
    // Latin-1 is baked; anything beyond is measured as '?'.
    EXPECT_GT(f.Measure("é", 32).x, 0);
    // The three UTF-8 bytes of this character must count as one '?', not three, and so must a lone
    // byte that is not valid UTF-8.
    EXPECT_FLOAT_EQ(f.Measure("日", 32).x, f.Measure("?", 32).x);
    EXPECT_FLOAT_EQ(f.Measure("\xff", 32).x, f.Measure("?", 32).x);
}

TEST_F(FontTest, LayoutPlacesTheAlignedBoxAtTheAnchor) {
    struct Case { HAlign h; VAlign v; Vec2 boxMin; };  // box min relative to anchor, in box sizes
    const Case cases[] = {{HAlign::Left, VAlign::Bottom, {0, 0}}, {HAlign::Center, VAlign::Middle, {-0.5f, -0.5f}},
                          {HAlign::Right, VAlign::Top, {-1, -1}}};
    const Vec2 anchor{200, 100};
    Vec2 box = font_->Measure("Hello", 40);
    for (const Case& c : cases) {
        TextStyle style;
        style.size = 40;
        style.halign = c.h;
        style.valign = c.v;
        std::vector<Font::Glyph> glyphs;
        font_->Layout("Hello", anchor, style, glyphs);
        ASSERT_EQ(glyphs.size(), 5u);
        // The bounds start inside out, so the first glyph replaces both.
        Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& g : glyphs) {
            lo = glm::min(lo, Vec2(g.screen.x, g.screen.y));
            hi = glm::max(hi, Vec2(g.screen.x + g.screen.w, g.screen.y + g.screen.h));
            EXPECT_GT(g.uv.w, 0);
            EXPECT_GT(g.uv.h, 0);
        }
        // For Center and Middle the box starts half its size left of and below the anchor, at 200
        // - w/2 and 100 - h/2.
        Vec2 boxLo = anchor + c.boxMin * box;
        SCOPED_TRACE(int(c.h));
        // Ink sits inside the line box (with a pixel of bearing slack).
        EXPECT_GE(lo.x, boxLo.x - 2);
        EXPECT_LE(hi.x, boxLo.x + box.x + 2);
        EXPECT_GE(lo.y, boxLo.y - 2);
        EXPECT_LE(hi.y, boxLo.y + box.y + 2);
        // Glyphs squashed to a point would pass the four bounds above, so the ink must also be
        // taller than 20.
        EXPECT_GT(hi.y - lo.y, 0.5f * 40);
    }
}

TEST(FontLoadTest, BadSourcesGiveNullAndOneLine) {
    LogCapture capture;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::FromMemory({1, 2, 3, 4, 5, 6, 7, 8}), nullptr);
    // Too big to bake into the atlas: the pack call's failure must surface.
    EXPECT_EQ(Font::Load(kDejaVu, 200.f), nullptr);
    EXPECT_EQ(capture.Lines().size(), 3u);
    EXPECT_TRUE(capture.Contains("does not fit"));
}

TEST(SpriteAtlasTest, PixelsLandWhereTheUvRectSays) {
    SpriteAtlas atlas(64, 64);
    std::vector<Color32> red(6 * 4, Color32{255, 0, 0, 255}), blue(10 * 10, Color32{0, 0, 255, 255});
    red[0] = {0, 255, 0, 255};  // top-left pixel marks orientation
    auto r = atlas.Add("red", 6, 4, red);
    auto b = atlas.Add("blue", 10, 10, blue);
    ASSERT_TRUE(r && b);
    EXPECT_EQ(r->size, Vec2(6, 4));
    auto at = [&](Vec2 uv) {  // uv is v up; the image is top row first
        // A v just under 1 is row 0: v = 1 - 0.5/64 gives y = 0.5, which truncates to 0.
        int x = static_cast<int>(uv.x * 64), y = static_cast<int>((1.f - uv.y) * 64);
        return atlas.Pixels()[y * 64 + x];
    };
    EXPECT_EQ(at({b->uv.x + b->uv.w * 0.5f, b->uv.y + b->uv.h * 0.5f}), (Color32{0, 0, 255, 255}));
    // Half a texel inwards from the rect's edge lands in the middle of the corner pixel.
    EXPECT_EQ(at({r->uv.x + 0.5f / 64, r->uv.y + r->uv.h - 0.5f / 64}), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(at({r->uv.x + r->uv.w - 0.5f / 64, r->uv.y + 0.5f / 64}), (Color32{255, 0, 0, 255}));
    EXPECT_TRUE(atlas.Dirty());
    EXPECT_EQ(atlas.Find("red")->uv, r->uv);
    EXPECT_FALSE(atlas.Find("green"));

    // Same name and size: replaced in place.
    std::vector<Color32> white(6 * 4, Color32{255, 255, 255, 255});
    EXPECT_EQ(atlas.Add("red", 6, 4, white)->uv, r->uv);
    EXPECT_EQ(at({r->uv.x + 0.5f / 64, r->uv.y + r->uv.h - 0.5f / 64}), (Color32{255, 255, 255, 255}));
}

TEST(SpriteAtlasTest, RefusesBadImagesAndOverflow) {
    LogCapture capture;
    SpriteAtlas atlas(32, 32);
    std::vector<Color32> px(20 * 20);
    // 20 by 21 needs 420 pixels and only 400 are given.
    EXPECT_FALSE(atlas.Add("short", 20, 21, px));
    EXPECT_FALSE(atlas.Add("empty", 0, 0, {}));
    EXPECT_TRUE(atlas.Add("a", 20, 20, px));
    // Two images 20 wide need 40 in one direction, and the atlas has 32.
    EXPECT_FALSE(atlas.Add("b", 20, 20, px));
    EXPECT_EQ(capture.Lines().size(), 3u);
    EXPECT_TRUE(atlas.Find("a"));
}

}  // namespace
}  // namespace gulch::render
