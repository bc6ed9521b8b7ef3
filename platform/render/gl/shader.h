#pragma once
// Private to the renderer: GLSL programs written once for both GL 3.3 core and
// GLES 3.0 — the version header is prepended at compile time.
#include <epoxy/gl.h>

#include <string>

namespace gulch::render::gl {

// Compiles and links a vertex + fragment pair; 0 and `error` filled on failure.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles,
                    std::string& error);

// The bodies of the renderer's programs (without the #version line).
namespace shaders {
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
extern const char* const kSkyVertex;
// Desktop GL only: averages a multisampled colour texture's samples into the bound target.
extern const char* const kResolveVertex;
extern const char* const kResolveFragment;
extern const char* const kSkyFragment;
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
}  // namespace shaders

}  // namespace gulch::render::gl
