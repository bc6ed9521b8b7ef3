#pragma once
// Renderer: the base of everything drawn from a scene object (meshes and
// characters). Game code keeps lists of renderers and reaches each one's
// material to flash or grey it; the render system draws every active, enabled
// renderer from the main camera.
#include "platform/render/scene/material.h"
#include "platform/scene/component.h"

namespace gulch {

class Renderer : public Behaviour {
    GULCH_OBJECT(Renderer, Behaviour)
public:
    // Radius of the soft blob shadow under the object; 0 draws none.
    float shadowRadius = 0.f;

    // This renderer's own material (never shared with another renderer).
    Material* GetMaterial() { return &material_; }
    const Material* GetMaterial() const { return &material_; }
    // World-space box around what this renderer draws.
    virtual Bounds WorldBounds() const = 0;

private:
    Material material_;
};

// Transforms a local box by `m` into the world box that holds it.
Bounds TransformBounds(const Bounds& local, const Mat4& m);

}  // namespace gulch
