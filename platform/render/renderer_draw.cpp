// The passes of one frame, in order: sky, opaque meshes, blob shadows,
// transparent meshes, billboards, world canvases, screen overlay.
#include "platform/core/log.h"
#include "platform/render/gl/renderer_impl.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace gulch::render {

using namespace gl;

namespace {

constexpr int kFlagUnlit = 1, kFlagNoFog = 2, kFlagTexture = 4;

void SetColor3(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

// Maps a float to an unsigned key with the same order (for depth sorting).
std::uint32_t OrderedBits(float f) {
    std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

bool KeyLess(const SortKey& a, const SortKey& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; }

}  // namespace

void Renderer::Impl::DrawFrame() {
    BindTarget();
    int slot = queryIndex;
    if (timerQueries) {
        if (queryPending[slot]) CollectTimer();
        glBeginQuery(GL_TIME_ELAPSED, queries[slot]);
    }
    stats.drawCalls = 0;
    stats.triangles = 0;
    stats.instances = 0;

    if (atlas.Dirty()) {
        WriteTexture(atlasTexture, atlas.Pixels());
        atlas.ClearDirty();
    }

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const Color& clear = lighting.skyHorizon;
    glClearColor(clear.r, clear.g, clear.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DrawSky();

    // Split and order: opaque by (material, mesh) so each kind is one run;
    // transparent far to near, batching only neighbours of the same kind.
    opaqueOrder.clear();
    transparentOrder.clear();
    Vec3 forward = Forward(camera.rotation);
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const MaterialDesc& m = materials[item.material - 1].desc;
        bool transparent = m.transparent || item.data.tint.a < 1.f;
        if (!transparent) {
            opaqueOrder.push_back({(std::uint64_t(item.mirrored) << 63) | (std::uint64_t(item.material) << 32) | item.mesh, i});
        } else {
            float depth = glm::dot(Vec3(item.data.model[3]) - camera.position, forward);
            transparentOrder.push_back({~std::uint64_t(OrderedBits(depth)), i});
        }
    }
    std::sort(opaqueOrder.begin(), opaqueOrder.end(), KeyLess);
    std::sort(transparentOrder.begin(), transparentOrder.end(), KeyLess);
    PlanStaticBatch();
    instanceScratch.clear();
    for (const SortKey& k : opaqueOrder) instanceScratch.push_back(items[k.index].data);
    for (const SortKey& k : transparentOrder) instanceScratch.push_back(items[k.index].data);
    if (!instanceScratch.empty())
        instanceBuffer.Upload(GL_ARRAY_BUFFER, instanceScratch.data(), instanceScratch.size() * sizeof(InstanceData));
    UploadBones();

    glUseProgram(world.name);
    glUniformMatrix4fv(wu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(wu.albedo, 0);
    glUniform1i(wu.bones, 1);
    Vec3 lightDir = glm::length(lighting.lightDirection) > 1e-6f ? glm::normalize(lighting.lightDirection) : Vec3(0, -1, 0);
    glUniform3f(wu.lightDir, lightDir.x, lightDir.y, lightDir.z);
    const Color& lc = lighting.lightColor;
    glUniform3f(wu.lightColor, lc.r * lighting.lightIntensity, lc.g * lighting.lightIntensity, lc.b * lighting.lightIntensity);
    SetColor3(wu.skyAmbient, lighting.skyAmbient);
    SetColor3(wu.groundAmbient, lighting.groundAmbient);
    glUniform3f(wu.cameraPos, camera.position.x, camera.position.y, camera.position.z);
    glUniform3f(wu.fog, lighting.fogStart, lighting.fogEnd, lighting.fog ? 1.f : 0.f);
    SetColor3(wu.fogColor, lighting.skyHorizon);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors GLM's right-handed world (see camera.cpp): outward faces land clockwise.
    glFrontFace(GL_CW);
    DrawStaticBatch();
    DrawWorld(opaqueOrder, 0);

    glEnable(GL_BLEND);
    // Colour blends by alpha; the target's alpha stays opaque for read-back.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    DrawBlobs();
    glEnable(GL_CULL_FACE);
    glUseProgram(world.name);
    DrawWorld(transparentOrder, opaqueOrder.size());
    glDisable(GL_CULL_FACE);
    DrawBillboards();
    DrawOverlay(worldOverlay, viewProj);
    glDisable(GL_DEPTH_TEST);
    Vec2 size = TargetSize();
    DrawOverlay(screenOverlay, glm::ortho(0.f, std::max(size.x, 1.f), 0.f, std::max(size.y, 1.f), -1.f, 1.f));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    ResolveMultisampleTarget();

    if (timerQueries) {
        glEndQuery(GL_TIME_ELAPSED);
        queryPending[slot] = true;
        queryIndex = (queryIndex + 1) % static_cast<int>(queries.size());
        if (queryPending[queryIndex]) CollectTimer();
    }
    if (GLenum err = glGetError(); err != GL_NO_ERROR) log::Error("Renderer: GL error 0x{:x} in a frame", err);
}

void Renderer::Impl::CollectTimer() {
    // Reads the oldest pending query; by then the GPU has usually finished it.
    int slot = queryIndex;
    GLuint64 ns = 0;
    glGetQueryObjectui64v(queries[slot], GL_QUERY_RESULT, &ns);
    queryPending[slot] = false;
    stats.gpuMs = static_cast<double>(ns) / 1e6;
}

void Renderer::Impl::DrawSky() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(sky.name);
    Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sky.Uniform("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    SetColor3(sky.Uniform("uTop"), lighting.skyTop);
    SetColor3(sky.Uniform("uHorizon"), lighting.skyHorizon);
    SetColor3(sky.Uniform("uBottom"), lighting.skyBottom);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::UploadBones() {
    if (bones.empty()) return;
    int rows = static_cast<int>(bones.size());
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    if (rows > boneRowsCapacity) {
        while (boneRowsCapacity < rows) boneRowsCapacity *= 2;
        boneRowsCapacity = std::min(boneRowsCapacity, static_cast<int>(maxTextureSize));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 4, boneRowsCapacity, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A column-major Mat4 is four RGBA texels in a row: texel i is column i.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, rows, GL_RGBA, GL_FLOAT, bones.data());
}

void Renderer::Impl::DrawWorld(const std::vector<SortKey>& order, std::size_t base) {
    std::uint32_t boundMaterial = 0;
    bool mirrored = false;
    for (std::size_t start = 0; start < order.size();) {
        const Item& first = items[order[start].index];
        std::size_t end = start + 1;
        while (end < order.size() && items[order[end].index].mesh == first.mesh &&
               items[order[end].index].material == first.material && items[order[end].index].mirrored == first.mirrored)
            ++end;
        if (first.mirrored != mirrored) {
            mirrored = first.mirrored;
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        const GpuMesh& mesh = meshes[first.mesh - 1];
        if (first.material != boundMaterial) {
            boundMaterial = first.material;
            BindMaterial(first.material);
        }
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.name);
        std::size_t offset = (base + start) * sizeof(InstanceData);
        constexpr GLsizei stride = sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset + offsetof(InstanceData, model) + c * sizeof(Vec4)));
            glVertexAttribDivisor(4 + c, 1);
        }
        const std::pair<GLuint, std::size_t> extras[] = {{8, offsetof(InstanceData, tint)},
                                                         {9, offsetof(InstanceData, emission)}};
        for (auto [location, field] : extras) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset + field));
            glVertexAttribDivisor(location, 1);
        }
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(InstanceData, palette)));
        glVertexAttribDivisor(10, 1);
        GLsizei count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(mesh.indexCount / 3) * count;
        stats.instances += count;
        start = end;
    }
    if (mirrored) glFrontFace(GL_CW);
}

void Renderer::Impl::BindMaterial(std::uint32_t material) {
    const MaterialDesc& m = materials[material - 1].desc;
    glUniform4f(wu.baseColor, m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
    SetColor3(wu.emission, m.emission);
    glUniform1f(wu.saturation, m.saturation);
    glUniform1f(wu.textureScale, m.textureScale);
    int flags = ((m.keywords & kKeywordUnlit) ? kFlagUnlit : 0) | ((m.keywords & kKeywordNoFog) ? kFlagNoFog : 0) |
                (m.albedo ? kFlagTexture : 0);
    glUniform1i(wu.flags, flags);
    glBindTexture(GL_TEXTURE_2D, TextureName(m.albedo));
}

void Renderer::Impl::DrawBlobs() {
    if (blobs.empty()) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
    glUseProgram(blob.name);
    glUniformMatrix4fv(blob.Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glBindVertexArray(blobVao);
    blobBuffer.Upload(GL_ARRAY_BUFFER, blobs.data(), blobs.size() * sizeof(BlobInstance));
    GLsizei count = static_cast<GLsizei>(blobs.size());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<std::int64_t>(count);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::DrawBillboards() {
    if (billboards.empty()) return;
    glUseProgram(billboard.name);
    glUniformMatrix4fv(billboard.Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    Vec3 right = Right(camera.rotation), up = Up(camera.rotation);
    glUniform3f(billboard.Uniform("uCameraRight"), right.x, right.y, right.z);
    glUniform3f(billboard.Uniform("uCameraUp"), up.x, up.y, up.z);
    glUniform1i(billboard.Uniform("uTexture"), 0);
    glBindVertexArray(billboardVao);
    billboardBuffer.Upload(GL_ARRAY_BUFFER, billboards.data(), billboards.size() * sizeof(BillboardInstance));
    constexpr GLsizei stride = sizeof(BillboardInstance);
    for (std::size_t start = 0; start < billboards.size();) {
        std::size_t end = start + 1;
        while (end < billboards.size() && billboardTextures[end] == billboardTextures[start]) ++end;
        std::size_t offset = start * sizeof(BillboardInstance);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset + offsetof(BillboardInstance, positionRotation)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset + offsetof(BillboardInstance, color)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset + offsetof(BillboardInstance, uv)));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset + offsetof(BillboardInstance, size)));
        glBindTexture(GL_TEXTURE_2D, TextureName(billboardTextures[start]));
        GLsizei count = static_cast<GLsizei>(end - start);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        ++stats.drawCalls;
        stats.triangles += 2 * static_cast<std::int64_t>(count);
        start = end;
    }
}

void Renderer::Impl::DrawOverlay(const OverlayBuilder& builder, const Mat4& matrix) {
    const auto& vertices = builder.Vertices();
    if (vertices.empty()) return;
    glUseProgram(overlay.name);
    glUniformMatrix4fv(overlay.Uniform("uMatrix"), 1, GL_FALSE, &matrix[0][0]);
    glUniform1i(overlay.Uniform("uTexture"), 0);
    glUniform1i(overlay.Uniform("uTexture2"), 2);
    glBindVertexArray(overlayVao);
    overlayBuffer.Upload(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(OverlayVertex));
    for (const OverlayBatch& batch : builder.Batches()) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, TextureName(batch.hasSecond ? batch.second : batch.texture));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureName(batch.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
        stats.triangles += batch.count / 3;
    }
}

}  // namespace gulch::render
