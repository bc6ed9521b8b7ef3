#pragma once
// Draws the UI model's draw list (images, text, world canvases) with a renderer.
#include "platform/render/renderer.h"

namespace gulch {

class Engine;

// Draws every visible UI element of the engine's canvases in their order.
void DrawUiOverlay(Engine& engine, render::Renderer& renderer, render::FontId font, Vec2 targetSize);
// Lets the UI read sprite sizes from this renderer's atlas; null disconnects.
void ConnectUiSprites(render::Renderer* renderer);

}  // namespace gulch
