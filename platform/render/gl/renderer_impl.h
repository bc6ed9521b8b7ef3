#pragma once
// Private to the renderer: the state behind Renderer, shared by its .cpp files.
#include "platform/render/font.h"
#include "platform/render/gl/context.h"
#include "platform/render/overlay_builder.h"
#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace gulch::render {

namespace gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool alive = false;
    // Kept for the static batch (renderer_static_batch.cpp), which copies still meshes into one buffer.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

struct GpuTexture {
    GLuint name = 0;
    int width = 0, height = 0;
    bool alive = false;
};

struct MaterialSlot {
    MaterialDesc desc;
    bool alive = false;
};

struct FontSlot {
    std::unique_ptr<Font> font;
    TextureId texture;
};

// What the world shader reads per instance (locations 4..10).
struct InstanceData {
    Mat4 model{1.f};
    Vec4 tint{1.f};
    Vec4 emission{0, 0, 0, 1};  // rgb added, a = saturation factor
    float palette = -1;
    float pad[3] = {0, 0, 0};
};

struct Item {
    std::uint32_t mesh = 0, material = 0;
    bool mirrored = false;  // negative determinant: its outward faces wind the other way
    InstanceData data;
};

struct SortKey {
    std::uint64_t key;
    std::uint32_t index;
};

// The static batch: opaque runs of few rigid instances that have stood still for a while are
// copied, vertex by vertex with their instance's data, into one buffer and drawn with one call
// per material. The world shader reads the instance attributes from the vertices instead (a
// divisor of 0), so the picture is the one the instanced draws make.
struct StaticVertex {
    Vertex vertex;
    InstanceData data;
};

struct RunMemory {
    std::uint64_t key = 0;   // the run's sort key (mirrored, material, mesh)
    std::uint64_t hash = 0;  // of its instances' data last frame
    int stillFrames = 0;     // frames in a row with the same instances
    std::uint32_t seen = 0;  // the frame it was last drawn in
};

struct StaticRange {
    std::uint32_t material = 0;
    std::uint32_t first = 0, count = 0;  // index range
    int instances = 0;
};

struct StaticBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<RunMemory> runs;
    std::vector<SortKey> merged, instanced;  // this frame's split of the opaque order
    // What the buffer holds: (key, hash) of each merged run; rebuilt when it differs.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> built, wanted;
    std::vector<StaticRange> ranges;
    std::vector<StaticVertex> vertexScratch;
    std::vector<std::uint32_t> indexScratch;
    std::uint32_t frame = 0;
    bool enabled = true;
};

struct BlobInstance {
    Vec4 positionRadius;
    float opacity;
};

struct BillboardInstance {
    Vec4 positionRotation;
    Vec4 color;
    Vec4 uv;
    Vec2 size;
};

struct Program {
    GLuint name = 0;
    GLint Uniform(const char* uniform) const { return glGetUniformLocation(name, uniform); }
};

// Uniform locations, looked up once after linking.
struct WorldUniforms {
    GLint viewProj, bones, baseColor, emission, saturation, textureScale, flags, albedo, lightDir, lightColor,
        skyAmbient, groundAmbient, cameraPos, fog, fogColor;
};

// A stream buffer that grows to the largest frame and is orphaned on every upload.
struct StreamBuffer {
    GLuint name = 0;
    std::size_t capacity = 0;
    void Upload(GLenum target, const void* data, std::size_t bytes);
};

}  // namespace gl

struct Renderer::Impl {
    RendererConfig config;
    std::unique_ptr<gl::Context> context;
    std::string description;

    // Offscreen target (headless contexts only).
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int targetW = 0, targetH = 0;
    // A desktop window's multisampled target, resolved into the window after each frame.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepthRb = 0;  // the colour is a multisampled texture
    int msaaW = 0, msaaH = 0, msaaSamples = 0;
    gl::Program resolve;
    GLint resolveSamples = -1;

    gl::Program world, sky, blob, billboard, overlay;
    gl::WorldUniforms wu{};
    GLuint emptyVao = 0, blobVao = 0, billboardVao = 0, overlayVao = 0;
    gl::StreamBuffer instanceBuffer, blobBuffer, billboardBuffer, overlayBuffer;
    GLuint boneTexture = 0;
    int boneRowsCapacity = 0;
    GLint maxTextureSize = 4096;
    TextureId whiteTexture;

    std::vector<gl::GpuMesh> meshes;
    std::vector<gl::GpuTexture> textures;
    std::vector<gl::MaterialSlot> materials;
    std::vector<gl::FontSlot> fonts;
    SpriteAtlas atlas;
    TextureId atlasTexture;
    std::unordered_set<std::string> warnedNames;

    // Frame state, reused so a steady frame allocates nothing.
    bool inFrame = false;
    Camera camera;
    Lighting lighting;
    Mat4 viewProj{1.f};
    std::vector<gl::Item> items;
    std::vector<gl::SortKey> opaqueOrder, transparentOrder;
    gl::StaticBatch staticBatch;
    std::vector<gl::InstanceData> instanceScratch;
    std::vector<Mat4> bones;
    std::vector<gl::BlobInstance> blobs;
    std::vector<gl::BillboardInstance> billboards;
    std::vector<TextureId> billboardTextures;
    OverlayBuilder screenOverlay, worldOverlay;
    std::vector<Font::Glyph> glyphScratch;
    std::vector<Color32> flipScratch;  // a texture's rows turned over for upload

    FrameStats stats;
    RendererStartTimes startTimes;
    bool timerQueries = false;
    std::array<GLuint, 4> queries{};
    std::array<bool, 4> queryPending{};
    int queryIndex = 0;

    bool Init(std::string& error);
    void Release();
    bool ResizeTarget(int w, int h);
    // (Re)allocates the multisampled window target at the drawable's size; false when incomplete.
    bool SizeMultisampleTarget();
    void ResolveMultisampleTarget();
    void DropMultisampleTarget();
    Vec2 TargetSize() const;
    void BindTarget();

    const gl::GpuMesh* Mesh(std::uint32_t id) const;
    gl::MaterialSlot* Material(std::uint32_t id);
    GLuint TextureName(TextureId id) const;
    TextureId NewTexture(int width, int height, std::span<const Color32> pixels, bool smooth);
    void WriteTexture(TextureId id, std::span<const Color32> pixels);
    void WarnOnce(std::string_view what, std::string_view name);

    // Drawing passes (renderer_draw.cpp).
    void DrawFrame();
    void DrawSky();
    // Draws `order` whose instances sit in the instance buffer from `base` on.
    void DrawWorld(const std::vector<gl::SortKey>& order, std::size_t base);
    void BindMaterial(std::uint32_t material);
    // Static batch (renderer_static_batch.cpp): takes the still runs out of opaqueOrder and
    // rebuilds the batch when they changed; draws it.
    void PlanStaticBatch();
    void RebuildStaticBatch();
    void DrawStaticBatch();
    void ReleaseStaticBatch();
    void DrawBlobs();
    void DrawBillboards();
    void DrawOverlay(const OverlayBuilder& builder, const Mat4& matrix);
    void UploadBones();
    void CollectTimer();
};

}  // namespace gulch::render
