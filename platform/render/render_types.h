#pragma once
// Plain values shared by the renderer's calls: handles, material and instance
// descriptions, lighting, screen rectangles and per-frame statistics.
// Screen space everywhere is in pixels of the render target, origin at the
// bottom-left corner, y up.
#include "platform/core/math.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace gulch::render {

// Hashes std::string keys and std::string_view lookups alike, so a map keyed by name is searched
// without building a string (and allocating one for a long name) per lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Handles are small ids; 0 is "none". A handle of a destroyed resource is
// simply ignored by every call that receives it.
struct MeshId { std::uint32_t value = 0; explicit operator bool() const { return value != 0; } };
struct MaterialId { std::uint32_t value = 0; explicit operator bool() const { return value != 0; } };
struct TextureId { std::uint32_t value = 0; explicit operator bool() const { return value != 0; } };
struct FontId { std::uint32_t value = 0; explicit operator bool() const { return value != 0; } };
inline bool operator==(MeshId a, MeshId b) { return a.value == b.value; }
inline bool operator==(MaterialId a, MaterialId b) { return a.value == b.value; }
inline bool operator==(TextureId a, TextureId b) { return a.value == b.value; }
inline bool operator==(FontId a, FontId b) { return a.value == b.value; }

// Axis-aligned rectangle: x, y of the bottom-left corner, then width and height.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
};

// Keywords a material can switch on; everything else in the shader is always on.
enum MaterialKeyword : std::uint32_t {
    kKeywordNone = 0,
    kKeywordUnlit = 1u << 0,   // "UNLIT": colour as-is, no light or ambient
    kKeywordNoFog = 1u << 1,   // "NO_FOG": ignores distance fog
};

// A material: what every instance drawn with it shares.
// Final colour = vertex colour * baseColor * instance tint * albedo texel, lit, then
// desaturated towards grey by (1 - saturation), then emission is added.
struct MaterialDesc {
    Color baseColor = Color::White();
    Color emission = Color::Black();   // rgb added after lighting (the hit flash)
    float saturation = 1.f;            // 1 = as authored, 0 = grey
    float textureScale = 1.f;          // texels per mesh unit of the box projection
    TextureId albedo{};                // optional; projected on the mesh's dominant face axis
    std::uint32_t keywords = kKeywordNone;
    bool transparent = false;          // alpha-blended, drawn after opaque, back to front
};

// Per-instance values of one submitted item: a hit flash or a death fade needs
// no material of its own, so the instance stays in its kind's batch.
struct InstanceParams {
    Color tint = Color::White();       // multiplies the material colour; alpha < 1 draws it as transparent
    Color emission = Color::Clear();   // rgb added to the material's emission
    float saturation = 1.f;            // multiplies the material's saturation
    int palette = -1;                  // offset returned by AddBonePalette this frame, or -1
};

// One directional light, a hemisphere ambient, the sky gradient and the fog.
struct Lighting {
    Vec3 lightDirection = glm::normalize(Vec3(0.35f, -1.f, 0.55f));  // direction light travels (from behind a +z camera)
    Color lightColor{1.f, 0.96f, 0.88f};
    float lightIntensity = 0.75f;
    Color skyAmbient{0.62f, 0.70f, 0.80f};     // ambient on upward faces
    Color groundAmbient{0.45f, 0.40f, 0.35f};  // ambient on downward faces
    Color skyTop{0.30f, 0.58f, 0.93f};         // zenith of the background gradient
    Color skyHorizon{0.80f, 0.90f, 1.00f};     // horizon (and fog) colour
    Color skyBottom{0.85f, 0.78f, 0.62f};      // below the horizon
    bool fog = false;
    float fogStart = 40.f, fogEnd = 120.f;     // linear fog in metres from the camera
};

// A camera-facing quad in the world (particles, sparks, markers).
struct Billboard {
    Vec3 position{0};
    Vec2 size{1, 1};                 // metres
    Color color = Color::White();
    float rotation = 0;              // degrees about the view axis
    TextureId texture{};             // none = plain colour; a sprite's atlas texture
    Rect uv{0, 0, 1, 1};
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };
// Where a fill starts: Horizontal uses Left/Right, Vertical uses Bottom/Top,
// Radial360 starts at the given edge's middle and sweeps clockwise or not.
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

// One quad of the 2D overlay.
struct Quad {
    Rect rect;                         // pixels, or local units when drawn with a world matrix
    Color color = Color::White();
    TextureId texture{};               // none = plain colour
    Rect uv{0, 0, 1, 1};               // texture rectangle, v up
    float opacity = 1.f;               // multiplies color.a (canvas-group alpha)
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;            // 0..1 of the rect shown
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    bool clip = false;                 // when set, pixels outside clipRect are not drawn
    Rect clipRect{};                   // screen pixels
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

// How a text is drawn: `position` is the anchor the aligned text box is placed at.
struct TextStyle {
    float size = 32.f;                 // line height in pixels
    Color color = Color::Black();
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Bottom;
    float opacity = 1.f;
    bool clip = false;
    Rect clipRect{};
};

// Counters of the last finished frame.
struct FrameStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int instances = 0;          // world instances (meshes), not overlay quads
    int staticBatchRebuilds = 0;  // times the still meshes were copied into their batch (so far)
    double cpuMs = 0;           // time spent in EndFrame building and issuing work
    double gpuMs = -1;          // measured GPU time of a recent frame; -1 when unavailable
};

// Where Renderer::Create spent its time, in ms of real time.
struct RendererStartTimes {
    double contextMs = 0;    // the window (or offscreen surface) and its GL context
    double shadersMs = 0;    // compiling and linking the built-in programs
    double resourcesMs = 0;  // buffers, built-in textures and the sprite atlas
};

}  // namespace gulch::render
