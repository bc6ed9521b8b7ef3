/*
 * Draws one frame of the engine's scene through a temporary headless renderer and saves it as a
 * PNG. The size and camera checks come first, so a hopeless request fails before a graphics
 * context is made.
 */
#include "platform/render/scene/offscreen.h"

#include "platform/core/log.h"
#include "platform/render/scene/render_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"

namespace gulch {

namespace {
// Logs before moving the text into error; returning false lets callers fail in one statement.
bool Fail(std::string* error, std::string text) {
    log::Error("Screenshot: {}", text);
    if (error) *error = std::move(text);
    return false;
}
}  // namespace

bool RenderOffscreenPng(Engine& engine, const std::string& path, int width, int height, std::string* error,
                        render::FrameStats* stats) {
    if (width <= 0 || height <= 0) return Fail(error, fmt::format("bad size {}x{}", width, height));
    if (!Camera::Main()) return Fail(error, "the scene has no camera");
    render::RendererConfig config;
    config.surface = render::Surface::Headless;
    config.width = width;
    config.height = height;
    std::string why;
    auto renderer = render::Renderer::Create(config, &why);
    if (!renderer) return Fail(error, "no headless renderer: " + why);
    // A system of its own, so a window's renderer (or none) in the engine is left alone.
    RenderSystem system(std::move(renderer));
    // The new system would otherwise draw with its own initial lighting instead of the live one's.
    if (auto* live = engine.GetSystem<RenderSystem>()) system.GetLighting() = live->GetLighting();
    system.DrawFrame(engine);
    // Copied before the save, so stats are filled even when writing the file fails.
    if (stats) *stats = system.LastStats();
    if (!system.GetRenderer().SavePng(path)) return Fail(error, "could not write " + path);
    return true;
}

}  // namespace gulch
