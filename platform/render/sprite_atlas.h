#pragma once
// Sprites packed by name into one RGBA atlas image (shelf packing, CPU side).
// The renderer uploads the image when it changed; a sprite's uv rectangle stays
// valid for the atlas's lifetime.
#include "platform/render/render_types.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gulch::render {

struct Sprite {
    Rect uv;            // v up, inside the atlas texture
    Vec2 size{0};       // pixels
    TextureId texture;  // the atlas texture (set by the renderer that owns the atlas)
};

class SpriteAtlas {
public:
    explicit SpriteAtlas(int width = 1024, int height = 1024);

    // Copies a w×h RGBA image (top row first) in under `name`. Adding a name
    // again with the same size replaces the pixels in place. Returns nullopt and
    // logs one line when the image is empty, its pixel count is wrong, or the atlas is full.
    std::optional<Sprite> Add(std::string_view name, int w, int h, std::span<const Color32> pixels);
    // The sprite of that name, if added.
    std::optional<Sprite> Find(std::string_view name) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The atlas image, top row first.
    const std::vector<Color32>& Pixels() const { return pixels_; }
    // True once pixels changed since the last ClearDirty.
    bool Dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }
    // Stamps every sprite found afterwards with the texture holding this atlas.
    void SetTexture(TextureId texture) { texture_ = texture; }

private:
    struct Slot { int x, y, w, h; };
    void Blit(const Slot& slot, std::span<const Color32> pixels);
    Sprite ToSprite(const Slot& slot) const;

    int width_, height_;
    std::vector<Color32> pixels_;
    std::unordered_map<std::string, Slot, NameHash, std::equal_to<>> slots_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool dirty_ = false;
    TextureId texture_;
};

}  // namespace gulch::render
