#pragma once
// Texture: an image asset a scene file names ("@CowHide"), made in code like
// every picture of the game: one of the built-in sprites, or a pattern in two
// colours. A renderer's material takes one by reference
// (Material::SetTexture("_AlbedoMap", texture)); the render system uploads it
// the first time it is drawn, so its fields are read then.
#include "platform/core/math.h"
#include "platform/scene/asset.h"

#include <string>
#include <vector>

namespace gulch {

enum class TexturePattern { Solid, Checker, Stripes };

class Texture final : public Asset {
    GULCH_OBJECT(Texture, Asset)
public:
    // A built-in sprite's name ("white", "circle", ...); empty: the pattern below.
    std::string sprite;
    TexturePattern pattern = TexturePattern::Solid;
    Color color = Color::White();
    Color secondColor{0.25f, 0.25f, 0.25f, 1.f};
    int size = 64;   // pixels a side, 4..1024
    int tiles = 8;   // checks or stripes across the image, 1..size
    bool smooth = true;

    // The size actually used (clamped to its range).
    int PixelSize() const;
    // PixelSize() × PixelSize() RGBA pixels, top row first. An unknown sprite
    // is drawn as the pattern instead, with one warning.
    std::vector<Color32> Pixels() const;
};

}  // namespace gulch
