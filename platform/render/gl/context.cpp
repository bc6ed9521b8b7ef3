/*
 * Creates an OpenGL 3.3 core or OpenGL ES 3.0 context through EGL without a surface, or through
 * SDL with a visible or hidden window. Context::Create picks the kind, calls its Init once and
 * hands out only objects whose Init succeeded; a failed one is destroyed, and its destructor
 * undoes whatever steps were completed. Both kinds share g_current, which lets MakeCurrent skip
 * the driver call when nothing has changed. That shortcut holds only while current contexts are
 * switched through these classes, and the variable is one per process, not one per thread.
 */
#include "platform/render/gl/context.h"

#include "platform/core/log.h"

#include <SDL.h>

#include <algorithm>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace gulch::render::gl {

namespace {

const void* g_current = nullptr;  // the context last made current by any of ours

// Has no default framebuffer at all, so frames must go to a framebuffer object; that is why the
// drawable size is zero and Swap does nothing.
class EglSurfaceless final : public Context {
public:
    ~EglSurfaceless() override {
        // display_ also records whether this object was counted in users_: Init resets it when
        // initialisation fails, so each decrement matches an earlier increment.
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
            // The display is shared by every context of the process: keep it
            // initialised while others still use it.
            if (--users_ == 0) eglTerminate(display_);
        }
        if (g_current == this) g_current = nullptr;
    }

    bool Init(bool gles, std::string& error) {
        gles_ = gles;
        // Passing EGL_NO_DISPLAY asks for client extensions, the only kind that can be queried
        // before a display exists.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            error = "EGL has no EGL_MESA_platform_surfaceless";
            return false;
        }
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            display_ = EGL_NO_DISPLAY;
            error = "eglInitialize of the surfaceless display failed";
            return false;
        }
        // Counted before the remaining steps, since a failure in any of them leaves the destructor
        // to give the display back.
        ++users_;
        // eglCreateContext creates a context for whichever API is bound on the calling thread, so
        // this has to come first.
        if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
            error = "eglBindAPI failed";
            return false;
        }
        // The surface type is spelled out because EGL otherwise asks for window support, which a
        // surfaceless display has no use for. No pbuffer is ever created.
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE, gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) {
            error = "eglChooseConfig found no pbuffer-capable config";
            return false;
        }
        const EGLint gl33[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        const EGLint es30[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, gles ? es30 : gl33);
        if (context_ == EGL_NO_CONTEXT) {
            error = gles ? "eglCreateContext for OpenGL ES 3.0 failed" : "eglCreateContext for OpenGL 3.3 core failed";
            return false;
        }
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            error = "eglMakeCurrent without a surface failed";
            return false;
        }
        g_current = this;
        return true;
    }

    void MakeCurrent() override {
        if (g_current == this) return;
        // Another context's Init may have left the other API bound on this thread, so the binding
        // is restored together with the context.
        eglBindAPI(gles_ ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        g_current = this;
    }
    Vec2 DrawableSize() const override { return {0, 0}; }
    void Swap() override {}
    bool HasWindow() const override { return false; }
    const char* Kind() const override { return "EGL surfaceless"; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    static inline int users_ = 0;
};

// Owns the SDL video subsystem, one window and its context. The same class serves visible windows
// and the offscreen driver; offscreen_ tells them apart after Init.
class SdlContext final : public Context {
public:
    ~SdlContext() override {
        // Torn down in reverse order of creation: the context needs its window, and the window
        // needs the video subsystem.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        // Each start has its own counterpart: SDL_VideoInit with SDL_VideoQuit, SDL_InitSubSystem
        // with SDL_QuitSubSystem. After a failed start both flags are false and neither is called.
        if (offscreen_) SDL_VideoQuit();
        else if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (g_current == this) g_current = nullptr;
    }

    // `offscreen` uses SDL's offscreen video driver and a hidden window that is
    // never shown: the frame goes to the renderer's FBO.
    bool Init(const RendererConfig& config, bool offscreen, std::string& error) {
        gles_ = config.api == GraphicsApi::GLES30;
        offscreen_ = offscreen;
        if (offscreen ? SDL_VideoInit("offscreen") != 0 : SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video init failed: ") + SDL_GetError();
            offscreen_ = false;
            return false;
        }
        video_ = true;
        // Multisampling where the context offers it: a server without
        // multisampled configs refuses the window or context, so ask again without.
        const int wanted = offscreen || !gles_ ? 0 : std::max(config.multisamples, 0);
        // With 4 wanted samples this tries 4, then 0. With 0 wanted, the first failure already
        // returns. Only GLES windows ask for samples here, so desktop windows and offscreen
        // contexts report 0.
        for (int samples : {wanted, 0}) {
            if (TryWindow(config, offscreen, samples, error)) {
                samples_ = samples;
                // The driver may grant a different number than was asked for, so the granted one
                // is read back.
                if (samples > 0) SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_);
                break;
            }
            if (samples == 0) return false;
        }
        // SDL_GL_CreateContext has already made the new context current, so it only needs
        // recording.
        g_current = this;
        // Some servers (Xvfb) refuse a swap interval; the frame still shows.
        if (!offscreen) SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
        return true;
    }

    // Makes one attempt at a window and context with the given sample count. The window is rebuilt
    // as well as the context because SDL fixes the pixel format when the window is created. On
    // failure a window may remain; the next attempt or the destructor releases it.
    bool TryWindow(const RendererConfig& config, bool offscreen, int samples, std::string& error) {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        // SDL's GL attributes are global and persist between windows, so they start from the
        // defaults and must all be set before SDL_CreateWindow.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        int w = offscreen ? 16 : config.width, h = offscreen ? 16 : config.height;
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    int Multisamples() const override { return samples_; }

    void MakeCurrent() override {
        if (g_current == this) return;
        SDL_GL_MakeCurrent(window_, context_);
        g_current = this;
    }
    Vec2 DrawableSize() const override {
        if (offscreen_) return {0, 0};
        int w = 0, h = 0;
        // Asks for pixels, not window units: on a high-DPI display at scale 2, an 800x600 window
        // yields 1600x1200.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    void Swap() override {
        if (!offscreen_) SDL_GL_SwapWindow(window_);
    }
    bool HasWindow() const override { return !offscreen_; }
    const char* Kind() const override { return offscreen_ ? "SDL offscreen" : "SDL window"; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool video_ = false, offscreen_ = false;
    int samples_ = 0;
};

}  // namespace

std::unique_ptr<Context> Context::Create(const RendererConfig& config, std::string& error) {
    bool gles = config.api == GraphicsApi::GLES30;
    if (config.surface == Surface::Window) {
        auto sdl = std::make_unique<SdlContext>();
        // A window has no fallback kind. The error text can be filled by a refused multisampled
        // attempt even when the next one succeeds, so callers should judge by the returned
        // pointer.
        if (sdl->Init(config, false, error)) return sdl;
        return nullptr;
    }
    std::string eglError, sdlError;
    // A request for SDL offscreen skips EGL, a request for EGL ends there on failure, and any
    // other setting goes on to SDL. The failed EGL object is destroyed at the end of this block,
    // before SDL starts.
    if (config.headless != HeadlessBackend::SdlOffscreen) {
        auto egl = std::make_unique<EglSurfaceless>();
        if (egl->Init(gles, eglError)) return egl;
        if (config.headless == HeadlessBackend::EglSurfaceless) {
            error = eglError;
            return nullptr;
        }
    }
    auto sdl = std::make_unique<SdlContext>();
    if (sdl->Init(config, true, sdlError)) {
        if (!eglError.empty()) log::Warning("Renderer: {}; using SDL's offscreen driver instead", eglError);
        return sdl;
    }
    // eglError is empty only when EGL was not tried; otherwise both reasons are reported, joined
    // by a semicolon.
    error = eglError.empty() ? sdlError : eglError + "; " + sdlError;
    return nullptr;
}

}  // namespace gulch::render::gl
