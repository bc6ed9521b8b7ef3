// Texture assets: made in code, named in scene files, drawn on a renderer's material.
#include "platform/core/log.h"
#include "platform/render/scene/builtin_sprites.h"
#include "platform/render/scene/texture.h"
#include "platform/scene/scene_file.h"
#include "scene_fixture.h"

#include <gtest/gtest.h>

namespace gulch::test {

// Puts its texture on its object's mesh at the first frame, as a shop dressing its customers would.
class Skin : public Behaviour {
    GULCH_OBJECT(Skin, Behaviour)
public:
    // Scene files fill this in by asset name, through the field registered below.
    Ref<Texture> texture;
    // Start runs in the first frame, when the reference has already been loaded from the scene. An
    // object without a mesh renderer is simply left alone.
    void Start() override {
        if (auto* m = GetComponent<MeshRenderer>()) m->GetMaterial()->SetTexture("_AlbedoMap", texture.Get());
    }
};
GULCH_DEFINE(Skin) { t.Field("texture", &Skin::texture); }

namespace {

TEST(TextureAsset, PatternsAndSpritesAreDrawnInCode) {
    Texture t;
    t.size = 8;
    t.tiles = 4;
    t.color = Color(1, 0, 0);
    t.secondColor = Color(0, 1, 0);
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
    // The row width of 8 is fixed, so this helper is valid only while the texture's size is 8.
    auto at = [&](const std::vector<Color32>& p, int x, int y) { return p[static_cast<std::size_t>(y * 8 + x)]; };
    t.pattern = TexturePattern::Checker;
    auto p = t.Pixels();
    // Eight pixels over four tiles make squares of 2 pixels. (0, 0) and (2, 2) lie in tiles whose
    // indices add up to an even number and get the first colour; (2, 0) is in tile (1, 0) and gets
    // the second.
    ASSERT_EQ(p.size(), 64u);
    EXPECT_EQ(at(p, 0, 0), red);
    EXPECT_EQ(at(p, 2, 0), green);
    EXPECT_EQ(at(p, 2, 2), red);
    t.pattern = TexturePattern::Stripes;
    p = t.Pixels();
    EXPECT_EQ(at(p, 2, 0), green);
    // Stripes depend on x alone. In a checker this pixel would be in tile (1, 3), an even sum, and
    // would be red.
    EXPECT_EQ(at(p, 2, 6), green);
    t.size = 100000;
    EXPECT_EQ(t.PixelSize(), 1024) << "sizes are kept in range";
    t.size = 16;
    t.sprite = "circle";
    // The pattern is still set to Stripes, so this also shows that a sprite name takes precedence
    // over it.
    EXPECT_EQ(t.Pixels(), DrawBuiltinSprite("circle", 16));
    t.sprite = "no_such_sprite";
    LogCapture log;
    // An unknown sprite still yields a full picture of 16 * 16 = 256 pixels, along with the
    // warning, although DrawBuiltinSprite itself returns nothing for such a name.
    EXPECT_EQ(t.Pixels().size(), 256u);
    EXPECT_TRUE(log.Contains("no built-in sprite named 'no_such_sprite'"));
}

TEST_F(SceneRender, ASceneFileNamesATextureAndARendererWearsIt) {
    // The asset is declared by its plain name and referred to with a leading @. Two tiles over 16
    // pixels make squares of 8.
    const char* text = R"({
      "assets": [{"type": "Texture", "name": "Hide", "pattern": "Checker", "tiles": 2, "size": 16,
                  "color": [1, 0, 0, 1], "secondColor": [0, 1, 0, 1], "smooth": false}],
      "objects": [{"name": "Crate", "position": [0, 1, 2],
                   "components": [{"type": "MeshRenderer", "model": "primitive/box"},
                                  {"type": "Skin", "texture": "@Hide"}]}]})";
    std::string error;
    auto staged = SceneFile::StageText(engine, "skin.json", text, error);
    ASSERT_NE(staged, nullptr) << error;
    // Staging only prepares the objects, or returns null with an error. They are looked up in the
    // engine after the commit.
    staged->Commit();
    SceneObject* crate = engine.Find("Crate");
    ASSERT_NE(crate, nullptr);
    // Enlarges the box so that both colours cover enough of the small picture to be counted.
    crate->GetTransform().SetLocalScale(Vec3(4));
    const Texture* hide = crate->GetComponent<Skin>()->texture.Get();
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->pattern, TexturePattern::Checker);
    // The first frame is what runs Skin's Start, so the material can be checked only after it.
    auto px = Frame();
    EXPECT_EQ(crate->GetComponent<MeshRenderer>()->GetMaterial()->GetTextureAsset(), hide);
    int reds = 0, greens = 0;
    for (const Color32& c : px) {
        // Lighting changes the shade, so a pixel is classed by one channel outweighing the others,
        // with a floor of 60 to leave out dark pixels.
        if (c.r > 2 * std::max(c.g, c.b) && c.r > 60) ++reds;
        if (c.g > 2 * std::max(c.r, c.b) && c.g > 60) ++greens;
    }
    EXPECT_GT(reds, 50) << "both colours of the checker show";
    EXPECT_GT(greens, 50);

    // A mesh renderer names one in its own field too; the material's texture wins.
    crate->GetComponent<MeshRenderer>()->GetMaterial()->SetTexture("_AlbedoMap", static_cast<const Texture*>(nullptr));
    // The material's texture has just been cleared, since it would hide this field. Start does not
    // run a second time, so Skin does not put it back.
    crate->GetComponent<MeshRenderer>()->texture = crate->GetComponent<Skin>()->texture;
    px = Frame();
    reds = 0;
    for (const Color32& c : px)
        if (c.r > 2 * std::max(c.g, c.b) && c.r > 60) ++reds;
    EXPECT_GT(reds, 50) << "the renderer's own texture field";
}

}  // namespace
}  // namespace gulch::test
