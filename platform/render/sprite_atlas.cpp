/*
 * Packs named sprites into one CPU-side image, row by row on shelves. Add reserves a slot and Blit
 * copies the pixels in and sets the dirty flag, by which an owner can tell that the image needs
 * uploading. ToSprite turns a slot into uv coordinates for both Add and Find, stamped with the
 * texture set at that moment.
 */
#include "platform/render/sprite_atlas.h"

#include "platform/core/log.h"

#include <algorithm>

namespace gulch::render {

namespace {
// Each sprite is framed by a copy of its own edge so bilinear sampling at the
// border never reads a neighbour.
constexpr int kPad = 1;
}  // namespace

SpriteAtlas::SpriteAtlas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_, Color32{0, 0, 0, 0}) {}

std::optional<Sprite> SpriteAtlas::Add(std::string_view name, int w, int h, std::span<const Color32> pixels) {
    if (w <= 0 || h <= 0 || pixels.size() != static_cast<std::size_t>(w) * h) {
        log::Error("SpriteAtlas: sprite '{}' of {}x{} has {} pixels", name, w, h, pixels.size());
        return std::nullopt;
    }
    std::string key(name);
    if (auto it = slots_.find(key); it != slots_.end() && it->second.w == w && it->second.h == h) {
        Blit(it->second, pixels);
        return ToSprite(it->second);
    }
    // The frame counts towards the space used: a 16x16 sprite takes 18x18, so the first one sits
    // at (1, 1) and the next on that shelf at x = 19.
    int fw = w + 2 * kPad, fh = h + 2 * kPad;
    if (shelfX_ + fw > width_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (fw > width_ || shelfY_ + fh > height_) {
        log::Error("SpriteAtlas: no room for sprite '{}' ({}x{}) in the {}x{} atlas", name, w, h, width_, height_);
        return std::nullopt;
    }
    Slot slot{shelfX_ + kPad, shelfY_ + kPad, w, h};
    shelfX_ += fw;
    shelfH_ = std::max(shelfH_, fh);
    slots_[key] = slot;
    Blit(slot, pixels);
    return ToSprite(slot);
}

std::optional<Sprite> SpriteAtlas::Find(std::string_view name) const {
    auto it = slots_.find(name);
    if (it == slots_.end()) return std::nullopt;
    return ToSprite(it->second);
}

void SpriteAtlas::Blit(const Slot& s, std::span<const Color32> pixels) {
    for (int y = -kPad; y < s.h + kPad; ++y) {
        // Clamping makes the frame repeat the nearest edge pixel: row -1 reads row 0, and row h
        // reads row h - 1.
        int sy = std::clamp(y, 0, s.h - 1);
        for (int x = -kPad; x < s.w + kPad; ++x) {
            int sx = std::clamp(x, 0, s.w - 1);
            pixels_[static_cast<std::size_t>(s.y + y) * width_ + (s.x + x)] =
                pixels[static_cast<std::size_t>(sy) * s.w + sx];
        }
    }
    dirty_ = true;
}

Sprite SpriteAtlas::ToSprite(const Slot& s) const {
    // Textures are uploaded bottom row first, so an image row r sits at v = 1 - r / height.
    float iw = 1.f / width_, ih = 1.f / height_;
    // The rectangle starts at the sprite's lower edge: in a 1024 high atlas, a slot with y = 1 and
    // h = 16 starts at v = 1 - 17/1024.
    return {Rect{s.x * iw, 1.f - (s.y + s.h) * ih, s.w * iw, s.h * ih}, Vec2(s.w, s.h), texture_};
}

}  // namespace gulch::render
