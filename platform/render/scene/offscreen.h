#pragma once
// One headless frame of a running scene, written as a PNG (screenshots from
// the command line, the scenario runner and tests without a display).
#include "platform/render/render_types.h"

#include <string>

namespace gulch {

class Engine;

// Makes a headless renderer (EGL surfaceless, else SDL offscreen) of
// width × height pixels, draws the engine's current scene once and writes the
// PNG to `path`. False with `error` filled (and one log line) when no context
// can be made, nothing can be drawn or the file cannot be written.
// `stats`, when given, receives the frame's draw calls and triangles.
bool RenderOffscreenPng(Engine& engine, const std::string& path, int width, int height, std::string* error = nullptr,
                        render::FrameStats* stats = nullptr);

}  // namespace gulch
