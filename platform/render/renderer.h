#pragma once
// The renderer: owns a GL context (a window or a headless offscreen target),
// the GPU copies of meshes, textures and materials, and draws what is submitted
// each frame: sky gradient, instanced meshes batched by (mesh, material), blob
// shadows, billboards, world-space quads and the 2D overlay.
//
// A frame is BeginFrame → Submit… / Draw… → EndFrame (→ Present for a window).
// All calls come from the thread that created the renderer. No call throws;
// bad handles are ignored and bad data is refused with one log line.
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_types.h"
#include "platform/render/sprite_atlas.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::render {

enum class Surface : std::uint8_t {
    Window,    // SDL2 window, resizable, high-DPI, vsync; drawn to its back buffer
    Headless,  // no display: EGL surfaceless (or SDL offscreen) into an RGBA8 + D24S8 FBO
};
enum class GraphicsApi : std::uint8_t { GL33, GLES30 };
// Which headless context to make; Auto tries EGL surfaceless, then SDL offscreen.
enum class HeadlessBackend : std::uint8_t { Auto, EglSurfaceless, SdlOffscreen };

struct RendererConfig {
    Surface surface = Surface::Headless;
    GraphicsApi api = GraphicsApi::GL33;
    int width = 540, height = 960;  // window size in points, or the offscreen target in pixels
    std::string title = "Gulch";
    bool vsync = true;
    HeadlessBackend headless = HeadlessBackend::Auto;
    // Anti-aliasing samples for a window; where none can be had the window is drawn
    // without (0 switches it off). Desktop GL draws into a multisampled framebuffer
    // resolved into the window each frame: a multisampled window visual costs a
    // software driver (llvmpipe) far more at start for the same picture. GLES asks
    // the window surface for them, which tiled mobile GPUs resolve on chip.
    int multisamples = 0;
};

class Renderer {
public:
    // Makes the context and the built-in resources. Returns null, with one error
    // line saying what failed (and `error` filled when given), when no context can be made.
    static std::unique_ptr<Renderer> Create(const RendererConfig& config, std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- target -------------------------------------------------------------
    // Pixel size of the target (the window's drawable size, high-DPI included).
    Vec2 TargetSize() const;
    // Resizes the headless target; a window follows its own size instead.
    void Resize(int width, int height);
    bool IsGles() const;
    // "GL 4.5 (Core Profile) Mesa …" — what the driver reported.
    std::string Description() const;
    // Multisampling samples of the window's frame (0: none).
    int Multisamples() const;

    // --- resources ----------------------------------------------------------
    // Uploads a mesh once; an empty or out-of-range-indexed mesh gives MeshId{}.
    MeshId UploadMesh(const MeshData& mesh);
    // Frees the GPU copy. Ids are never reused, so a stale id stays harmless.
    void DestroyMesh(MeshId mesh);
    // Uploads RGBA8 pixels, top row first. `smooth` picks linear filtering.
    TextureId UploadTexture(int width, int height, std::span<const Color32> pixels, bool smooth = true);
    void DestroyTexture(TextureId texture);

    MaterialId CreateMaterial(const MaterialDesc& desc = {});
    void DestroyMaterial(MaterialId material);
    // The material's values, or defaults for an unknown id.
    MaterialDesc GetMaterial(MaterialId material) const;
    void SetMaterial(MaterialId material, const MaterialDesc& desc);
    // Named properties, for code that addresses materials by name:
    //   colours  "BaseColor" (alias "_Color"), "EmissionColor" ("_EmissionColor")
    //   floats   "Saturation" ("_Saturation"), "TextureScale", "Alpha" (base colour alpha)
    //   textures "Albedo" ("_MainTex")
    //   keywords "UNLIT", "NO_FOG"
    // An unknown name changes nothing and logs one warning the first time it is seen.
    void SetColor(MaterialId material, std::string_view name, const Color& value);
    void SetFloat(MaterialId material, std::string_view name, float value);
    void SetTexture(MaterialId material, std::string_view name, TextureId texture);
    void SetKeyword(MaterialId material, std::string_view keyword, bool enabled);

    // Sprites by name in the renderer's atlas texture (uploaded at the next frame).
    std::optional<Sprite> AddSprite(std::string_view name, int width, int height, std::span<const Color32> pixels);
    std::optional<Sprite> FindSprite(std::string_view name) const;

    // Loads and bakes a TrueType font; FontId{} and one error line on failure.
    FontId LoadFont(const std::string& path, float bakeSize = 32.f);
    Vec2 MeasureText(FontId font, std::string_view text, float size) const;
    // The baked font behind `font` (null for an unknown id), to lay glyphs out ahead of DrawGlyphs.
    const Font* GetFont(FontId font) const;

    // --- frame --------------------------------------------------------------
    // Starts a frame seen from `camera` under `lighting`; drops anything left
    // from a frame that was never ended.
    void BeginFrame(const Camera& camera, const Lighting& lighting = {});
    // Draws `mesh` with `material` at `model` this frame. Items of one (mesh,
    // material) become one instanced draw. Normals follow the model matrix
    // without its inverse transpose: keep scales near uniform. A mirroring
    // matrix is fine: it is drawn in a batch of its own with culling flipped.
    void Submit(MeshId mesh, MaterialId material, const Mat4& model, const InstanceParams& params = {});
    // Stores bone matrices for this frame and returns the palette offset to pass
    // in InstanceParams::palette. Bone b of the palette moves the vertices whose
    // `bone` is b + 1 from mesh space to posed mesh space; the model matrix comes after.
    int AddBonePalette(std::span<const Mat4> bones);
    // A soft dark disc on the ground (the xz plane at position.y) under a character or prop.
    void SubmitBlobShadow(const Vec3& position, float radius, float opacity = 0.35f);
    // A camera-facing quad; the hook particles draw through.
    void SubmitBillboard(const Billboard& billboard);
    // A quad of the overlay, in screen pixels.
    void DrawQuad(const Quad& quad);
    // A quad of a world canvas: `quad.rect` is in the local units of `world`.
    void DrawWorldQuad(const Quad& quad, const Mat4& world);
    // Text in screen pixels, or on a world canvas when `world` is given.
    void DrawText(FontId font, std::string_view text, Vec2 anchor, const TextStyle& style,
                  const Mat4* world = nullptr);
    // Glyphs `font` laid out before (Font::Layout), drawn like DrawText draws its own.
    void DrawGlyphs(FontId font, std::span<const Font::Glyph> glyphs, const TextStyle& style,
                    const Mat4* world = nullptr);
    // Draws everything submitted into the target and fills the frame's stats.
    void EndFrame();
    // Shows the finished frame (window only; a headless target keeps it).
    void Present();

    // Counters of the last ended frame.
    const FrameStats& Stats() const;
    // How long Create took, by stage.
    const RendererStartTimes& StartTimes() const;

    // --- read back ----------------------------------------------------------
    // The current target's pixels, top row first (width × height RGBA). For a
    // window, read after EndFrame and before Present.
    std::vector<Color32> ReadPixels() const;
    // Writes ReadPixels() as a PNG; false and one error line when it cannot.
    bool SavePng(const std::string& path) const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA pixels (top row first) as a PNG; false and one error line on failure.
bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels);

}  // namespace gulch::render
