#pragma once
// CPU-side mesh: flat-shaded triangles with per-vertex colour. Art is built in
// code from primitives into MeshData; the renderer uploads it once per kind.
#include "platform/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gulch::render {

struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Color32 color{255, 255, 255, 255};
    // 0 = rigid; otherwise the index+1 of the rig bone this vertex follows
    // (characters are posed per bone, see art/rig.h).
    std::uint8_t bone = 0;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    Bounds bounds;                       // local-space box, kept up to date by the builders
};

}  // namespace gulch::render
