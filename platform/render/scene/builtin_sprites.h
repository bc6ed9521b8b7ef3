#pragma once
// The sprites every scene can name, drawn in code at start so the repository
// ships no images: goods icons ("coin", "wood", "dragonfruit", "apple", "beer",
// "stone", "revolver", "shotgun", "hay"), UI basics ("white", "circle",
// "rounded", "pad_ring", "arrow") and particle faces ("emoji_happy",
// "emoji_sad", "emoji_angry", "heart").
#include "platform/core/math.h"

#include <span>
#include <string_view>
#include <vector>

namespace gulch::render {
class Renderer;
}

namespace gulch {

// Names of the built-in sprites.
std::span<const std::string_view> BuiltinSpriteNames();
// The pixels of one built-in sprite (size × size RGBA, top row first); empty for an unknown name.
std::vector<Color32> DrawBuiltinSprite(std::string_view name, int size);
// Adds every built-in sprite to the renderer's atlas; false when one did not fit.
bool AddBuiltinSprites(render::Renderer& renderer);

}  // namespace gulch
