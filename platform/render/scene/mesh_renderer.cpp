/*
 * Registers the renderers' fields for reflection and works out the world box of a catalogue model
 * from its mesh bounds and its object's transform.
 */
#include "platform/render/scene/mesh_renderer.h"

#include "platform/render/scene/model_catalogue.h"
#include "platform/scene/transform.h"

namespace gulch {

GULCH_DEFINE(Renderer) {
    t.Field("shadowRadius", &Renderer::shadowRadius);
}

GULCH_DEFINE(MeshRenderer) {
    t.Field("model", &MeshRenderer::model);
    t.Field("color", &MeshRenderer::color);
    t.Field("castShadow", &MeshRenderer::castShadow);
    t.Field("texture", &MeshRenderer::texture);
}

// The result stays axis-aligned and encloses the rotated box: absolute values stop negative matrix
// terms from shrinking it. A 90° turn about y takes extents (2, 1, 0.5) to (0.5, 1, 2).
Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    Bounds out;
    out.center = Vec3(m * Vec4(local.center, 1.f));
    for (int axis = 0; axis < 3; ++axis)
        out.extents[axis] = std::abs(m[0][axis]) * local.extents.x + std::abs(m[1][axis]) * local.extents.y +
                            std::abs(m[2][axis]) * local.extents.z;
    return out;
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    const render::MeshData* mesh = ModelCatalogue::Shared().Find(model);
    if (!mesh) return Bounds{t.Position(), Vec3(0)};
    return TransformBounds(mesh->bounds, t.LocalToWorld());
}

}  // namespace gulch
