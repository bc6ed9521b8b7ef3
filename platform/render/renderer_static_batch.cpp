// The static batch. Instancing makes one draw of every (material, mesh) run, however many
// instances it has; a town is mostly runs of one to a few instances (a building, a sign, a
// stand), so most of its draws were those. A run that has kept the same instances for
// kStillFrames frames is copied into the batch instead: every vertex carries its instance's
// data, the whole batch is one draw per material, and it is rebuilt only when the set of
// still runs (or one of them) changes. Skinned and crowded runs stay instanced: they move
// every frame, or instancing already draws them in one call.
#include "platform/render/gl/renderer_impl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace gulch::render {

using namespace gl;

namespace {

constexpr int kStillFrames = 30;              // half a second at 60 frames a second
constexpr std::size_t kMaxInstances = 16;     // more: instancing already makes it one draw
constexpr std::size_t kMaxVertices = 1 << 17; // the batch's size (18 MB of vertices at most)
constexpr std::uint64_t kMirroredBit = std::uint64_t(1) << 63;

static_assert(sizeof(InstanceData) % sizeof(std::uint64_t) == 0);

// Of an instance's bytes, a word at a time (FNV-1a's step on words).
std::uint64_t Hash(std::uint64_t h, const InstanceData& d) {
    std::uint64_t words[sizeof(InstanceData) / sizeof(std::uint64_t)];
    std::memcpy(words, &d, sizeof d);
    for (std::uint64_t w : words) h = (h ^ w) * 1099511628211ull;
    return h;
}

void VertexAttribute(GLuint index, GLint size, GLenum type, GLboolean normalized, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, sizeof(StaticVertex), reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, 0);
}

}  // namespace

void Renderer::Impl::PlanStaticBatch() {
    StaticBatch& b = staticBatch;
    ++b.frame;
    b.merged.clear();
    b.instanced.clear();
    b.wanted.clear();
    std::size_t vertices = 0;
    for (std::size_t start = 0; start < opaqueOrder.size();) {
        const Item& first = items[opaqueOrder[start].index];
        const std::uint64_t key = opaqueOrder[start].key;
        std::size_t end = start + 1;
        while (end < opaqueOrder.size() && opaqueOrder[end].key == key) ++end;
        if (end - start > kMaxInstances) {
            b.instanced.insert(b.instanced.end(), opaqueOrder.begin() + std::ptrdiff_t(start), opaqueOrder.begin() + std::ptrdiff_t(end));
            start = end;
            continue;
        }
        std::uint64_t hash = 1469598103934665603ull;
        bool rigid = true;
        for (std::size_t i = start; i < end; ++i) {
            const InstanceData& d = items[opaqueOrder[i].index].data;
            hash = Hash(hash, d);
            rigid = rigid && d.palette < 0.f;
        }
        auto memory = std::find_if(b.runs.begin(), b.runs.end(), [key](const RunMemory& m) { return m.key == key; });
        if (memory == b.runs.end()) {
            b.runs.push_back({key, hash, 0, b.frame});
            memory = b.runs.end() - 1;
        } else {
            memory->stillFrames = memory->hash == hash ? memory->stillFrames + 1 : 0;
            memory->hash = hash;
            memory->seen = b.frame;
        }
        const GpuMesh& mesh = meshes[first.mesh - 1];
        const std::size_t runVertices = mesh.vertices.size() * (end - start);
        const bool still = b.enabled && memory->stillFrames >= kStillFrames;
        if (rigid && still && vertices + runVertices <= kMaxVertices) {
            vertices += runVertices;
            b.merged.insert(b.merged.end(), opaqueOrder.begin() + std::ptrdiff_t(start), opaqueOrder.begin() + std::ptrdiff_t(end));
            b.wanted.emplace_back(key, hash);
        } else {
            b.instanced.insert(b.instanced.end(), opaqueOrder.begin() + std::ptrdiff_t(start), opaqueOrder.begin() + std::ptrdiff_t(end));
        }
        start = end;
    }
    // Runs not drawn this frame are forgotten (and start again from still = 0 when they return).
    std::erase_if(b.runs, [&](const RunMemory& m) { return m.seen != b.frame; });
    opaqueOrder.swap(b.instanced);
    if (b.wanted != b.built) RebuildStaticBatch();
}

void Renderer::Impl::RebuildStaticBatch() {
    StaticBatch& b = staticBatch;
    ++stats.staticBatchRebuilds;
    b.built = b.wanted;
    b.ranges.clear();
    b.vertexScratch.clear();
    b.indexScratch.clear();
    // One range per material: mirrored instances join their material's range with their
    // triangles turned round, so every range draws with the same winding.
    std::sort(b.merged.begin(), b.merged.end(), [](const SortKey& x, const SortKey& y) {
        const std::uint64_t a = x.key & ~kMirroredBit, c = y.key & ~kMirroredBit;
        return a != c ? a < c : x.index < y.index;
    });
    for (const SortKey& k : b.merged) {
        const Item& item = items[k.index];
        const GpuMesh& mesh = meshes[item.mesh - 1];
        if (b.ranges.empty() || b.ranges.back().material != item.material)
            b.ranges.push_back({item.material, static_cast<std::uint32_t>(b.indexScratch.size()), 0, 0});
        const auto base = static_cast<std::uint32_t>(b.vertexScratch.size());
        for (const Vertex& v : mesh.vertices) b.vertexScratch.push_back({v, item.data});
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::uint32_t i0 = base + mesh.indices[t], i1 = base + mesh.indices[t + 1], i2 = base + mesh.indices[t + 2];
            b.indexScratch.push_back(i0);
            b.indexScratch.push_back(item.mirrored ? i2 : i1);
            b.indexScratch.push_back(item.mirrored ? i1 : i2);
        }
        StaticRange& r = b.ranges.back();
        r.count = static_cast<std::uint32_t>(b.indexScratch.size()) - r.first;
        ++r.instances;
    }
    if (b.vertexScratch.empty()) return;
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        constexpr std::size_t v = offsetof(StaticVertex, vertex), d = offsetof(StaticVertex, data);
        VertexAttribute(0, 3, GL_FLOAT, GL_FALSE, v + offsetof(Vertex, position));
        VertexAttribute(1, 3, GL_FLOAT, GL_FALSE, v + offsetof(Vertex, normal));
        VertexAttribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, v + offsetof(Vertex, color));
        VertexAttribute(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, v + offsetof(Vertex, bone));
        for (GLuint c = 0; c < 4; ++c) VertexAttribute(4 + c, 4, GL_FLOAT, GL_FALSE, d + offsetof(InstanceData, model) + c * sizeof(Vec4));
        VertexAttribute(8, 4, GL_FLOAT, GL_FALSE, d + offsetof(InstanceData, tint));
        VertexAttribute(9, 4, GL_FLOAT, GL_FALSE, d + offsetof(InstanceData, emission));
        VertexAttribute(10, 1, GL_FLOAT, GL_FALSE, d + offsetof(InstanceData, palette));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertexScratch.size() * sizeof(StaticVertex)),
                 b.vertexScratch.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indexScratch.size() * sizeof(std::uint32_t)),
                 b.indexScratch.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void Renderer::Impl::DrawStaticBatch() {
    const StaticBatch& b = staticBatch;
    if (b.ranges.empty() || !b.vao) return;
    glBindVertexArray(b.vao);
    for (const StaticRange& r : b.ranges) {
        BindMaterial(r.material);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(r.first) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += r.count / 3;
        stats.instances += r.instances;
    }
}

void Renderer::Impl::ReleaseStaticBatch() {
    StaticBatch& b = staticBatch;
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ibo) glDeleteBuffers(1, &b.ibo);
    const bool enabled = b.enabled;
    b = StaticBatch{};
    b.enabled = enabled;
}

}  // namespace gulch::render
