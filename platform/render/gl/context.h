#pragma once
// Private to the renderer: a current-able GL context on a window, or without
// any display. Only the renderer's .cpp files include this.
#include "platform/render/renderer.h"

#include <memory>
#include <string>

namespace gulch::render::gl {

class Context {
public:
    // Tries the kinds the config allows in order (window: SDL; headless: EGL
    // surfaceless, then SDL's offscreen driver). Null with `error` set when none works.
    static std::unique_ptr<Context> Create(const RendererConfig& config, std::string& error);
    virtual ~Context() = default;

    // Makes this context current on the calling thread (cheap when it already is).
    virtual void MakeCurrent() = 0;
    // Window drawable size in pixels; (0, 0) for contexts without a window.
    virtual Vec2 DrawableSize() const = 0;
    virtual void Swap() = 0;
    virtual bool HasWindow() const = 0;
    virtual const char* Kind() const = 0;
    virtual int Multisamples() const { return 0; }
    bool Gles() const { return gles_; }

protected:
    bool gles_ = false;
};

}  // namespace gulch::render::gl
