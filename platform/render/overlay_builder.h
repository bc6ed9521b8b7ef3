#pragma once
// CPU side of the 2D overlay: turns quads (plain, textured, clipped, filled)
// into triangles and groups consecutive ones that share a space and use at most
// two textures into batches, one draw each (each vertex names which of its
// batch's two textures it samples: text and sprites interleave on every
// canvas, and one texture per batch made a draw of every label). Reused every
// frame: Clear keeps the memory.
#include "platform/render/render_types.h"

#include <cstdint>
#include <vector>

namespace gulch::render {

struct OverlayVertex {
    Vec3 position{0};   // screen pixels (z = 0) or world metres
    Vec2 uv{0};
    Color32 color;
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // x0, y0, x1, y1 in target pixels
    float page = 0;     // 0: the batch's texture, 1: its second texture
};

struct OverlayBatch {
    TextureId texture;  // none = white
    TextureId second;   // what page-1 vertices sample (when hasSecond)
    bool hasSecond = false;
    bool world = false; // positions are world space (depth-tested after the scene)
    std::uint32_t first = 0, count = 0;  // vertex range, whole triangles
};

class OverlayBuilder {
public:
    void Clear();
    // Adds a quad in screen pixels, or in the local units of `world` when given.
    // Nothing is added for a fully transparent quad, an empty rect or a zero fill.
    void AddQuad(const Quad& quad, const Mat4* world = nullptr);

    const std::vector<OverlayVertex>& Vertices() const { return vertices_; }
    const std::vector<OverlayBatch>& Batches() const { return batches_; }

private:
    void Emit(const Vec2* corners, const Vec2* uvs, int count, const Quad& quad, const Mat4* world);

    std::vector<OverlayVertex> vertices_;
    std::vector<OverlayBatch> batches_;
};

}  // namespace gulch::render
