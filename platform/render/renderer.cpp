/*
 * Owns the GPU resources behind the public handles and collects what a frame draws. Create runs
 * Init, which builds the context, programs, buffers and built-in textures; Release undoes this
 * from the destructor or after a failed start. Between BeginFrame and EndFrame the submit and draw
 * calls only append to CPU lists, and EndFrame hands those to DrawFrame. Handles are slot numbers
 * plus one, checked on use, so 0 or a dead id finds nothing. Present shows the finished frame as a
 * separate step, which leaves room for ReadPixels before it.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/render/gl/renderer_impl.h"
#include "platform/render/gl/shader.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace gulch::render {

using namespace gl;

namespace {

// Stops at the first program that fails. Those already built keep their names in the Impl, where
// Release finds and deletes them.
bool BuildAll(Renderer::Impl& r, std::string& error) {
    bool es = r.context->Gles();
    struct Entry { Program* program; const char* name; const char* vs; const char* fs; };
    const Entry entries[] = {
        {&r.world, "world", shaders::kWorldVertex, shaders::kWorldFragment},
        {&r.sky, "sky", shaders::kSkyVertex, shaders::kSkyFragment},
        {&r.blob, "blob shadow", shaders::kBlobVertex, shaders::kBlobFragment},
        {&r.billboard, "billboard", shaders::kBillboardVertex, shaders::kBillboardFragment},
        {&r.overlay, "overlay", shaders::kOverlayVertex, shaders::kOverlayFragment},
    };
    for (const Entry& e : entries) {
        e.program->name = BuildProgram(e.name, e.vs, e.fs, es, error);
        if (!e.program->name) return false;
    }
    const Program& w = r.world;
    // The values are matched to the fields of `wu` by position, so this order must stay the same
    // as the order of the struct's members.
    r.wu = {w.Uniform("uViewProj"), w.Uniform("uBones"), w.Uniform("uBaseColor"), w.Uniform("uEmission"),
            w.Uniform("uSaturation"), w.Uniform("uTextureScale"), w.Uniform("uFlags"), w.Uniform("uAlbedo"),
            w.Uniform("uLightDir"), w.Uniform("uLightColor"), w.Uniform("uSkyAmbient"),
            w.Uniform("uGroundAmbient"), w.Uniform("uCameraPos"), w.Uniform("uFog"), w.Uniform("uFogColor")};
    return true;
}

void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, std::size_t offset,
               GLuint divisor) {
    // The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER, in the vertex array
    // that is bound now, so both must be bound beforehand. A divisor of 0 steps the attribute per
    // vertex, 1 per instance.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

}  // namespace

// Keeps one buffer name for life and replaces only its storage, so vertex arrays that recorded the
// name stay valid when the buffer grows. The buffer is left bound to `target` for the caller.
void gl::StreamBuffer::Upload(GLenum target, const void* data, std::size_t bytes) {
    if (!name) glGenBuffers(1, &name);
    glBindBuffer(target, name);
    // Growing by half again saves a new size for each slightly larger frame: 1000 bytes reserve
    // 1500, and a later 1400 fits. The capacity never shrinks.
    if (bytes > capacity) capacity = bytes + bytes / 2;
    // Orphaning lets the driver hand out fresh storage instead of waiting for the GPU.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

namespace {
// Works as a lap timer: it moves `since` to now, so successive calls measure adjoining stages with
// no gap or overlap.
double MsSince(std::chrono::steady_clock::time_point& since) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - since).count();
    since = now;
    return ms;
}
}  // namespace

// The order matters: GL calls need the context to be current, and the programs, textures and
// targets are made through it. On false the object may be half built, and the caller has to run
// Release.
bool Renderer::Impl::Init(std::string& error) {
    auto stage = std::chrono::steady_clock::now();
    context = gl::Context::Create(config, error);
    if (!context) return false;
    // GULCH_STATIC_BATCH=0 draws every run instanced, to compare a frame with and without it.
    if (const char* batch = std::getenv("GULCH_STATIC_BATCH"); batch && std::string_view(batch) == "0") staticBatch.enabled = false;
    context->MakeCurrent();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    description = std::string(context->Kind()) + ": " + (version ? version : "?") + " on " + (renderer ? renderer : "?");
    startTimes.contextMs = MsSince(stage);
    if (!BuildAll(*this, error)) return false;
    startTimes.shadersMs = MsSince(stage);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // Timer queries belong to desktop GL 3.3 but not to core ES 3.0. Release tests the same flag
    // before deleting them.
    timerQueries = !context->Gles();
    if (timerQueries) glGenQueries(static_cast<GLsizei>(queries.size()), queries.data());

    // Core GL refuses to draw without a bound vertex array, even when the shader reads no
    // attributes; this one serves such draws.
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &blobVao);
    glBindVertexArray(blobVao);
    // Upload comes before the attributes because it creates the buffer and leaves it bound, and
    // Attribute records that binding in the vertex array. The first size is only a start; later
    // uploads can grow it.
    blobBuffer.Upload(GL_ARRAY_BUFFER, nullptr, sizeof(BlobInstance) * 64);
    Attribute(0, 4, GL_FLOAT, GL_FALSE, sizeof(BlobInstance), offsetof(BlobInstance, positionRadius), 1);
    Attribute(1, 1, GL_FLOAT, GL_FALSE, sizeof(BlobInstance), offsetof(BlobInstance, opacity), 1);

    glGenVertexArrays(1, &billboardVao);
    glBindVertexArray(billboardVao);
    billboardBuffer.Upload(GL_ARRAY_BUFFER, nullptr, sizeof(BillboardInstance) * 64);
    Attribute(0, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance), offsetof(BillboardInstance, positionRotation), 1);
    Attribute(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance), offsetof(BillboardInstance, color), 1);
    Attribute(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance), offsetof(BillboardInstance, uv), 1);
    Attribute(3, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance), offsetof(BillboardInstance, size), 1);

    glGenVertexArrays(1, &overlayVao);
    glBindVertexArray(overlayVao);
    overlayBuffer.Upload(GL_ARRAY_BUFFER, nullptr, sizeof(OverlayVertex) * 256);
    // Overlay data is plain vertices, so the divisor is 0 here, unlike the per-instance blob and
    // billboard layouts. The colour bytes are normalized, so 255 reaches the shader as 1.0.
    Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), offsetof(OverlayVertex, position), 0);
    Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), offsetof(OverlayVertex, uv), 0);
    Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex), offsetof(OverlayVertex, color), 0);
    Attribute(3, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), offsetof(OverlayVertex, clip), 0);
    Attribute(4, 1, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), offsetof(OverlayVertex, page), 0);
    glBindVertexArray(0);

    glGenTextures(1, &boneTexture);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    // Each row is one bone matrix: four RGBA float texels hold its 16 numbers. Nearest filtering
    // keeps neighbouring bones from being blended, and the default minifying filter would need
    // mipmaps that are not there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    boneRowsCapacity = 64;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 4, boneRowsCapacity, 0, GL_RGBA, GL_FLOAT, nullptr);

    const Color32 white[1] = {{255, 255, 255, 255}};
    // TextureName falls back to this texel for a missing texture. White leaves a colour unchanged
    // when multiplied, so untextured drawing needs no separate path.
    whiteTexture = NewTexture(1, 1, white, false);
    atlasTexture = NewTexture(atlas.Width(), atlas.Height(), atlas.Pixels(), true);
    atlas.SetTexture(atlasTexture);

    // Without a window there is no framebuffer to draw into, so the offscreen one has to exist
    // before the first frame.
    if (!context->HasWindow() && !ResizeTarget(config.width, config.height)) {
        error = "the offscreen framebuffer is incomplete";
        return false;
    }
    // Multisample textures, which the resolve pass reads, are not part of ES 3.0, so only a
    // desktop GL window gets its own multisampled target. A request for 8 samples on a driver that
    // allows 4 ends up as 4.
    if (context->HasWindow() && !context->Gles() && config.multisamples > 0) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        msaaSamples = std::min(config.multisamples, static_cast<int>(most));
        std::string why;
        // One sample or none needs no resolve, so the program is built only above that. A failure
        // here is not fatal: setting the count to 0 skips the target below and leads to the drop
        // at the end of the block.
        if (msaaSamples > 1 &&
            !(resolve.name = BuildProgram("resolve", shaders::kResolveVertex, shaders::kResolveFragment, false, why))) {
            log::Warning("Renderer: {}; drawing without anti-aliasing", why);
            msaaSamples = 0;
        }
        if (resolve.name) {
            glUseProgram(resolve.name);
            // The sampler reads texture unit 0, the unit ResolveMultisampleTarget binds the colour
            // texture to. It never changes, so it is set once.
            glUniform1i(resolve.Uniform("uColor"), 0);
            resolveSamples = resolve.Uniform("uSamples");
            glUseProgram(0);
        }
        if (msaaSamples > 1 && !SizeMultisampleTarget()) {
            log::Warning("Renderer: no {}x multisampled framebuffer; drawing without anti-aliasing", msaaSamples);
            msaaSamples = 0;
        }
        // Frees whatever a half-successful setup left behind. A zero msaaFbo afterwards tells the
        // other methods to draw straight into the window.
        if (msaaSamples <= 1) DropMultisampleTarget();
    }
    // Each call returns and clears one recorded error, so the loop runs until none is left and a
    // later check does not report errors from startup.
    while (glGetError() != GL_NO_ERROR) {
    }
    startTimes.resourcesMs = MsSince(stage);
    return true;
}

// The context must be current for the deletes and goes last, since the names mean nothing without
// it. Resetting it also makes a second call return at once.
void Renderer::Impl::Release() {
    if (!context) return;
    context->MakeCurrent();
    for (auto& m : meshes) {
        if (!m.alive) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& t : textures)
        if (t.alive) glDeleteTextures(1, &t.name);
    for (StreamBuffer* b : {&instanceBuffer, &blobBuffer, &billboardBuffer, &overlayBuffer})
        if (b->name) glDeleteBuffers(1, &b->name);
    ReleaseStaticBatch();
    for (GLuint vao : {emptyVao, blobVao, billboardVao, overlayVao})
        if (vao) glDeleteVertexArrays(1, &vao);
    for (Program* p : {&world, &sky, &blob, &billboard, &overlay})
        if (p->name) glDeleteProgram(p->name);
    if (boneTexture) glDeleteTextures(1, &boneTexture);
    if (timerQueries) glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    DropMultisampleTarget();
    context.reset();
}

bool Renderer::Impl::ResizeTarget(int w, int h) {
    // A minimised or empty view can ask for 0 pixels; 0x600 becomes 1x600, because a zero-sized
    // attachment would leave the framebuffer incomplete.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (fbo && w == targetW && h == targetH) return true;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colorRb);
        glGenRenderbuffers(1, &depthRb);
    }
    // Only the storage is replaced on a resize. The names stay the same, so the framebuffer and
    // anything that refers to it remain valid; the old picture is lost.
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    targetW = w;
    targetH = h;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Creates the target on the first call and afterwards follows the window's drawable size, doing
// nothing while the size is unchanged. BindTarget can therefore call it every time.
bool Renderer::Impl::SizeMultisampleTarget() {
    const Vec2 size = context->DrawableSize();
    const int w = std::max(static_cast<int>(size.x), 1), h = std::max(static_cast<int>(size.y), 1);
    if (msaaFbo && w == msaaW && h == msaaH) return true;
    if (!msaaFbo) {
        glGenFramebuffers(1, &msaaFbo);
        glGenTextures(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepthRb);
    }
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor);
    // The final GL_TRUE asks for fixed sample locations. GL requires that when a multisample
    // texture shares a framebuffer with a renderbuffer, and the depth buffer below must also use
    // the same sample count.
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, msaaSamples, GL_RGBA8, w, h, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaaColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepthRb);
    msaaW = w;
    msaaH = h;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Zeroing the names makes a repeated call harmless. The resolve program goes too, and only Init
// builds it, so anti-aliasing stays off for the rest of this renderer's life.
void Renderer::Impl::DropMultisampleTarget() {
    if (msaaColor) glDeleteTextures(1, &msaaColor);
    if (msaaDepthRb) glDeleteRenderbuffers(1, &msaaDepthRb);
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (resolve.name) glDeleteProgram(resolve.name);
    msaaFbo = msaaColor = msaaDepthRb = resolve.name = 0;
    msaaSamples = 0;
}

// Every sample of a pixel averaged into the window: the picture the driver's resolve gives
// (state on entry: no depth test, blending or culling, as a frame ends).
void Renderer::Impl::ResolveMultisampleTarget() {
    if (!msaaFbo) return;
    // Framebuffer 0 is the window. Drawing needs it bound instead of msaaFbo, since a pass must
    // not sample the texture it is writing to.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, msaaW, msaaH);
    glUseProgram(resolve.name);
    glUniform1i(resolveSamples, msaaSamples);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor);
    glBindVertexArray(emptyVao);
    // Three vertices are drawn with no buffer data at all; the empty vertex array is bound only
    // because core GL demands one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
}

Vec2 Renderer::Impl::TargetSize() const {
    // A window's size is asked for each time, so a resize shows up at once; offscreen it is the
    // size last set by ResizeTarget.
    if (context && context->HasWindow()) return context->DrawableSize();
    return {targetW, targetH};
}

void Renderer::Impl::BindTarget() {
    // A resized window's multisampled target follows it (a failed resize draws into the window itself).
    if (msaaFbo && !SizeMultisampleTarget()) {
        log::Error("Renderer: the multisampled target is incomplete at {}x{}; drawing without anti-aliasing", msaaW, msaaH);
        DropMultisampleTarget();
    }
    // When anti-aliasing is off msaaFbo is 0, which is also GL's name for the window's own
    // framebuffer, so no separate case is needed.
    glBindFramebuffer(GL_FRAMEBUFFER, context->HasWindow() ? msaaFbo : fbo);
    Vec2 size = TargetSize();
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
}

const gl::GpuMesh* Renderer::Impl::Mesh(std::uint32_t id) const {
    // Id 3 looks at slot 2. An id past the end, of a destroyed mesh, or 0 gives null, which
    // callers take as "ignore this call".
    if (id == 0 || id > meshes.size() || !meshes[id - 1].alive) return nullptr;
    return &meshes[id - 1];
}

gl::MaterialSlot* Renderer::Impl::Material(std::uint32_t id) {
    if (id == 0 || id > materials.size() || !materials[id - 1].alive) return nullptr;
    return &materials[id - 1];
}

// Always yields a usable name: id 0, an id out of range and a destroyed texture all give the white
// one. Init has to create that texture before the first lookup.
GLuint Renderer::Impl::TextureName(TextureId id) const {
    std::uint32_t i = id.value;
    if (i == 0 || i > textures.size() || !textures[i - 1].alive) return textures[whiteTexture.value - 1].name;
    return textures[i - 1].name;
}

void Renderer::Impl::WarnOnce(std::string_view what, std::string_view name) {
    // The kind is part of the key, so an unknown "Glow" warns once as a colour and once as a
    // float, however many frames repeat it.
    std::string key = std::string(what) + ":" + std::string(name);
    if (warnedNames.insert(key).second) log::Warning("Renderer: unknown material {} '{}' ignored", what, name);
}

// --- Renderer ---------------------------------------------------------------

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Renderer::~Renderer() {
    if (impl_) impl_->Release();
}

// The caller gets null on failure, with the reason logged and, if `error` is given, copied there.
std::unique_ptr<Renderer> Renderer::Create(const RendererConfig& config, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->config = config;
    std::string why;
    if (!impl->Init(why)) {
        const char* api = config.api == GraphicsApi::GLES30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
        const char* surface = config.surface == Surface::Window ? "window" : "headless";
        std::string message = fmt::format("Renderer: cannot create a {} {} context: {}", surface, api, why);
        log::Error("{}", message);
        if (error) *error = message;
        // No Renderer exists yet whose destructor would do this, so resources made before the
        // failure are released by hand.
        impl->Release();
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Vec2 Renderer::TargetSize() const { return impl_->TargetSize(); }

void Renderer::Resize(int width, int height) {
    // A window decides its own size, and the targets follow it through DrawableSize.
    if (impl_->context->HasWindow()) return;
    impl_->context->MakeCurrent();
    if (!impl_->ResizeTarget(width, height)) log::Error("Renderer: offscreen target {}x{} is incomplete", width, height);
}

bool Renderer::IsGles() const { return impl_->context->Gles(); }
std::string Renderer::Description() const { return impl_->description; }
// With the separate target in use its clamped count is the true one; otherwise the context reports
// what its own surface has.
int Renderer::Multisamples() const { return impl_->msaaFbo ? impl_->msaaSamples : impl_->context->Multisamples(); }

MeshId Renderer::UploadMesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.size() < 3) {
        log::Error("Renderer: refused an empty mesh ({} vertices, {} indices)", mesh.vertices.size(), mesh.indices.size());
        return {};
    }
    // An index past the end would make the GPU read outside the vertex buffer, so the whole mesh
    // is refused before any GL object is made.
    for (std::uint32_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) {
            log::Error("Renderer: refused a mesh whose index {} is past its {} vertices", index, mesh.vertices.size());
            return {};
        }
    }
    impl_->context->MakeCurrent();
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, position), 0);
    Attribute(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, normal), 0);
    // Colour is normalized to 0..1, while the bone number in the next attribute is not: bone 5
    // arrives as 5.0.
    Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offsetof(Vertex, color), 0);
    Attribute(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), offsetof(Vertex, bone), 0);
    // The index buffer binding is stored in the vertex array, so it has to be made while m.vao is
    // still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // Integer division drops a trailing partial triangle: 8 indices become 6. The CPU copy below
    // is cut to the same count.
    m.indexCount = static_cast<GLsizei>(mesh.indices.size() / 3 * 3);
    m.alive = true;
    m.vertices = mesh.vertices;
    m.indices.assign(mesh.indices.begin(), mesh.indices.begin() + m.indexCount);
    impl_->meshes.push_back(m);
    // The size after the push is the new slot's index plus one, which keeps 0 free for "none".
    return MeshId{static_cast<std::uint32_t>(impl_->meshes.size())};
}

void Renderer::DestroyMesh(MeshId id) {
    if (!impl_->Mesh(id.value)) return;
    impl_->context->MakeCurrent();
    GpuMesh& m = impl_->meshes[id.value - 1];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // Slots are never reused, so an old id can never name a newer mesh.
    m = GpuMesh{};
    impl_->staticBatch.built.clear();  // it may hold the mesh's copy
}

// Does not check its arguments: the size has to be within the GL limit and `pixels` must hold
// width * height entries, as UploadTexture ensures for its callers.
TextureId Renderer::Impl::NewTexture(int width, int height, std::span<const Color32> pixels, bool smooth) {
    Impl& r = *this;
    r.context->MakeCurrent();
    GpuTexture t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Both filters are set because the default minifying filter needs mipmaps; with one level
    // only, the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    t.alive = true;
    // The slot is added before the pixels are sent, because WriteTexture finds the name and size
    // through the id.
    r.textures.push_back(t);
    TextureId id{static_cast<std::uint32_t>(r.textures.size())};
    WriteTexture(id, pixels);
    return id;
}

// Replaces the whole image. The id must name a live texture, the context must be current, and
// `pixels` must cover every texel, since nothing here checks that.
void Renderer::Impl::WriteTexture(TextureId id, std::span<const Color32> pixels) {
    const GpuTexture& t = textures[id.value - 1];
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Images arrive top row first; GL's first row is v = 0, the bottom. The rows are turned
    // over here and sent in one call: a call per row costs the driver far more than the copy.
    const std::size_t width = static_cast<std::size_t>(t.width);
    // The scratch buffer is a member, so repeated uploads reuse its memory. With three rows, row 0
    // goes to 2, 1 stays and 2 goes to 0.
    flipScratch.resize(width * static_cast<std::size_t>(t.height));
    for (int row = 0; row < t.height; ++row)
        std::copy_n(pixels.data() + static_cast<std::size_t>(row) * width, width,
                    flipScratch.data() + static_cast<std::size_t>(t.height - 1 - row) * width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, flipScratch.data());
}

TextureId Renderer::UploadTexture(int width, int height, std::span<const Color32> pixels, bool smooth) {
    // The cast makes the product a std::size_t, so it cannot overflow int before it is compared
    // with the span's size.
    if (width <= 0 || height <= 0 || width > impl_->maxTextureSize || height > impl_->maxTextureSize ||
        pixels.size() != static_cast<std::size_t>(width) * height) {
        log::Error("Renderer: refused a {}x{} texture with {} pixels", width, height, pixels.size());
        return {};
    }
    return impl_->NewTexture(width, height, pixels, smooth);
}

void Renderer::DestroyTexture(TextureId id) {
    std::uint32_t i = id.value;
    if (i == 0 || i > impl_->textures.size() || !impl_->textures[i - 1].alive) return;
    // The built-in white and atlas textures stay for the renderer's lifetime.
    if (id == impl_->whiteTexture || id == impl_->atlasTexture) return;
    impl_->context->MakeCurrent();
    glDeleteTextures(1, &impl_->textures[i - 1].name);
    impl_->textures[i - 1] = GpuTexture{};
}

MaterialId Renderer::CreateMaterial(const MaterialDesc& desc) {
    impl_->materials.push_back({desc, true});
    return MaterialId{static_cast<std::uint32_t>(impl_->materials.size())};
}

void Renderer::DestroyMaterial(MaterialId id) {
    if (auto* m = impl_->Material(id.value)) *m = MaterialSlot{};
}

// A dead id gives a default description. Changing that and passing it back is harmless, as
// SetMaterial ignores the same id.
MaterialDesc Renderer::GetMaterial(MaterialId id) const {
    if (auto* m = impl_->Material(id.value)) return m->desc;
    return {};
}

void Renderer::SetMaterial(MaterialId id, const MaterialDesc& desc) {
    if (auto* m = impl_->Material(id.value)) m->desc = desc;
}

// Each property answers to two names. An unknown material is ignored silently, while an unknown
// name on a live material is logged once.
void Renderer::SetColor(MaterialId id, std::string_view name, const Color& value) {
    auto* m = impl_->Material(id.value);
    if (!m) return;
    if (name == "BaseColor" || name == "_Color") m->desc.baseColor = value;
    else if (name == "EmissionColor" || name == "_EmissionColor") m->desc.emission = value;
    else impl_->WarnOnce("colour", name);
}

void Renderer::SetFloat(MaterialId id, std::string_view name, float value) {
    auto* m = impl_->Material(id.value);
    if (!m) return;
    // "Alpha" has no field of its own: it writes baseColor.a, so a later SetColor of the base
    // colour overwrites it.
    if (name == "Saturation" || name == "_Saturation") m->desc.saturation = value;
    else if (name == "TextureScale") m->desc.textureScale = value;
    else if (name == "Alpha") m->desc.baseColor.a = value;
    else impl_->WarnOnce("float", name);
}

void Renderer::SetTexture(MaterialId id, std::string_view name, TextureId texture) {
    auto* m = impl_->Material(id.value);
    if (!m) return;
    if (name == "Albedo" || name == "_MainTex") m->desc.albedo = texture;
    else impl_->WarnOnce("texture", name);
}

void Renderer::SetKeyword(MaterialId id, std::string_view keyword, bool enabled) {
    auto* m = impl_->Material(id.value);
    if (!m) return;
    // The explicit std::uint32_t gives all branches one type. Zero is no keyword's bit, so it can
    // stand for "unknown name".
    std::uint32_t bit = keyword == "UNLIT" ? std::uint32_t{kKeywordUnlit} : keyword == "NO_FOG" ? std::uint32_t{kKeywordNoFog} : 0u;
    if (!bit) {
        impl_->WarnOnce("keyword", keyword);
        return;
    }
    // Only the named bit changes: with both keywords on (3), switching UNLIT off leaves 2, which
    // is NO_FOG.
    m->desc.keywords = enabled ? (m->desc.keywords | bit) : (m->desc.keywords & ~bit);
}

std::optional<Sprite> Renderer::AddSprite(std::string_view name, int width, int height, std::span<const Color32> pixels) {
    return impl_->atlas.Add(name, width, height, pixels);
}

std::optional<Sprite> Renderer::FindSprite(std::string_view name) const { return impl_->atlas.Find(name); }

// Returns the empty handle when the font cannot be loaded. Otherwise the slot keeps the font for
// layout together with the texture its glyphs are drawn from.
FontId Renderer::LoadFont(const std::string& path, float bakeSize) {
    auto font = Font::Load(path, bakeSize);
    if (!font) return {};
    // The coverage becomes white texels with coverage alpha, so text tints like any quad.
    std::vector<Color32> rgba(font->Atlas().size());
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = {255, 255, 255, font->Atlas()[i]};
    TextureId texture = impl_->NewTexture(font->AtlasSize(), font->AtlasSize(), rgba, true);
    impl_->fonts.push_back({std::move(font), texture});
    return FontId{static_cast<std::uint32_t>(impl_->fonts.size())};
}

Vec2 Renderer::MeasureText(FontId font, std::string_view text, float size) const {
    if (font.value == 0 || font.value > impl_->fonts.size()) return {0, 0};
    return impl_->fonts[font.value - 1].font->Measure(text, size);
}

// --- frame submission --------------------------------------------------------

void Renderer::BeginFrame(const Camera& camera, const Lighting& lighting) {
    // Emptying the lists here, not in EndFrame, discards anything submitted outside a frame. It
    // also ends the life of bone palette offsets, which are valid for this frame only.
    Impl& r = *impl_;
    r.context->MakeCurrent();
    r.inFrame = true;
    r.camera = camera;
    r.lighting = lighting;
    r.viewProj = ViewProjection(camera, r.TargetSize());
    r.items.clear();
    r.bones.clear();
    r.blobs.clear();
    r.billboards.clear();
    r.billboardTextures.clear();
    r.screenOverlay.Clear();
    r.worldOverlay.Clear();
}

void Renderer::Submit(MeshId mesh, MaterialId material, const Mat4& model, const InstanceParams& params) {
    Impl& r = *impl_;
    // A dead mesh or material drops the item without a message. The item stores ids rather than
    // copies, so it does not capture the material's current values.
    if (!r.Mesh(mesh.value) || !r.Material(material.value)) return;
    Item item;
    item.mesh = mesh.value;
    item.material = material.value;
    item.data.model = model;
    // A negative determinant means the matrix mirrors, as scale (-1, 1, 1) does with -1. That
    // reverses the winding of the triangles, so front and back faces swap.
    item.mirrored = glm::determinant(glm::mat3(model)) < 0;
    item.data.tint = {params.tint.r, params.tint.g, params.tint.b, params.tint.a};
    // Saturation travels in the fourth component of the emission, which would otherwise be unused.
    item.data.emission = {params.emission.r, params.emission.g, params.emission.b, params.saturation};
    // Palettes must be added before the items that use them: an offset of 12 while only 10
    // matrices are stored becomes -1, meaning no palette.
    item.data.palette = params.palette >= 0 && static_cast<std::size_t>(params.palette) < r.bones.size()
                            ? static_cast<float>(params.palette) : -1.f;
    r.items.push_back(item);
}

int Renderer::AddBonePalette(std::span<const Mat4> bones) {
    Impl& r = *impl_;
    // Each matrix takes one row of the bone texture, so the frame's total is bounded by the
    // greatest texture height. With a limit of 4096 and 4090 stored, 10 more are refused and
    // nothing is added.
    if (r.bones.size() + bones.size() > static_cast<std::size_t>(r.maxTextureSize)) {
        log::Error("Renderer: bone palette of {} matrices does not fit this frame", bones.size());
        return -1;
    }
    int offset = static_cast<int>(r.bones.size());
    r.bones.insert(r.bones.end(), bones.begin(), bones.end());
    return offset;
}

void Renderer::SubmitBlobShadow(const Vec3& position, float radius, float opacity) {
    // Written as !(x > 0) so that NaN is rejected as well; a plain x <= 0 would let it through.
    if (!(radius > 0) || !(opacity > 0)) return;
    impl_->blobs.push_back({Vec4(position, radius), Clamp01(opacity)});
}

void Renderer::SubmitBillboard(const Billboard& b) {
    if (!(b.color.a > 0) || b.size.x == 0 || b.size.y == 0) return;
    impl_->billboards.push_back({Vec4(b.position, b.rotation), Vec4(b.color.r, b.color.g, b.color.b, b.color.a),
                                 Vec4(b.uv.x, b.uv.y, b.uv.w, b.uv.h), b.size});
    // This list runs parallel to `billboards`: entry i holds the texture of instance i, so the two
    // must always grow together.
    impl_->billboardTextures.push_back(b.texture);
}

// Screen and world quads go to separate builders, so mixing the two kinds of call does not break
// up each other's batches.
void Renderer::DrawQuad(const Quad& quad) { impl_->screenOverlay.AddQuad(quad); }

void Renderer::DrawWorldQuad(const Quad& quad, const Mat4& world) { impl_->worldOverlay.AddQuad(quad, &world); }

void Renderer::DrawText(FontId font, std::string_view text, Vec2 anchor, const TextStyle& style, const Mat4* world) {
    Impl& r = *impl_;
    if (font.value == 0 || font.value > r.fonts.size() || text.empty()) return;
    const FontSlot& slot = r.fonts[font.value - 1];
    // The scratch list belongs to the renderer and is emptied for each text, so its memory is
    // reused from call to call.
    r.glyphScratch.clear();
    slot.font->Layout(text, anchor, style, r.glyphScratch);
    DrawGlyphs(font, r.glyphScratch, style, world);
}

const Font* Renderer::GetFont(FontId font) const {
    if (font.value == 0 || font.value > impl_->fonts.size()) return nullptr;
    // The font stays owned by its slot, so the pointer must not be deleted or kept beyond the
    // renderer. It is not affected by loading more fonts, since only the owning pointer moves.
    return impl_->fonts[font.value - 1].font.get();
}

// Takes glyphs already laid out, so a caller can keep a layout and draw it again. Of the style
// only colour, opacity and clipping count here; size and alignment were used up by the layout.
void Renderer::DrawGlyphs(FontId font, std::span<const Font::Glyph> glyphs, const TextStyle& style, const Mat4* world) {
    Impl& r = *impl_;
    if (font.value == 0 || font.value > r.fonts.size()) return;
    const FontSlot& slot = r.fonts[font.value - 1];
    // One quad is reused for all glyphs, with only rect and uv changing. They share the font's
    // texture, so they can fall into one batch.
    Quad q;
    q.color = style.color;
    q.opacity = style.opacity;
    q.texture = slot.texture;
    q.clip = style.clip;
    q.clipRect = style.clipRect;
    for (const Font::Glyph& g : glyphs) {
        q.rect = g.screen;
        q.uv = g.uv;
        if (world) r.worldOverlay.AddQuad(q, world);
        else r.screenOverlay.AddQuad(q);
    }
}

void Renderer::EndFrame() {
    Impl& r = *impl_;
    // Without a BeginFrame, or on a second call in a row, there is nothing to draw.
    if (!r.inFrame) return;
    r.context->MakeCurrent();
    auto start = std::chrono::steady_clock::now();
    r.DrawFrame();
    // Measures the time on the CPU until DrawFrame returns; the GPU may still be working on the
    // commands by then.
    r.stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.inFrame = false;
}

void Renderer::Present() {
    impl_->context->MakeCurrent();
    impl_->context->Swap();
}

const FrameStats& Renderer::Stats() const { return impl_->stats; }
const RendererStartTimes& Renderer::StartTimes() const { return impl_->startTimes; }

// Returns the picture top row first. The swap stops at the middle, so with 5 rows 0 and 4 change
// places, then 1 and 3, and row 2 stays.
std::vector<Color32> Renderer::ReadPixels() const {
    Impl& r = *impl_;
    r.context->MakeCurrent();
    Vec2 size = r.TargetSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    std::vector<Color32> rows(static_cast<std::size_t>(w) * h);
    if (rows.empty()) return rows;
    // A window is read from its own framebuffer, since glReadPixels cannot read a multisampled
    // one. Read before Present: after a swap the back buffer's contents are undefined.
    glBindFramebuffer(GL_FRAMEBUFFER, r.context->HasWindow() ? 0 : r.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; images are top row first.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(y) * w,
                         rows.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                         rows.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
    return rows;
}

// False means that the image was refused, could not be encoded or could not be written. An empty
// target ends in the first case, as WritePng rejects a zero size.
bool Renderer::SavePng(const std::string& path) const {
    Vec2 size = TargetSize();
    return WritePng(path, static_cast<int>(size.x), static_cast<int>(size.y), ReadPixels());
}

}  // namespace gulch::render
