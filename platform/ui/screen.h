#pragma once
// The screen the overlay canvases cover, and the sprite sizes the renderer knows.
#include "platform/core/math.h"

#include <functional>
#include <string_view>

namespace gulch::ui {

// Sets the screen size in pixels. The window layer calls it at start and on
// every resize; headless runs keep the default 1080×1920. Overlay canvases of
// the current engine are re-scaled and re-laid out at once.
void SetScreenSize(float width, float height);
// The current screen size in pixels.
Vec2 ScreenSize();

// The renderer owns the sprite atlas; it installs this so Image::SetNativeSize
// can read a sprite's size in pixels. Returns false for an unknown sprite.
using SpriteSizeResolver = std::function<bool(std::string_view sprite, Vec2& size)>;
void SetSpriteSizeResolver(SpriteSizeResolver resolver);
// A sprite's size; false (and `size` untouched) when unknown or no resolver is installed.
bool SpriteSize(std::string_view sprite, Vec2& size);

}  // namespace gulch::ui
