#pragma once
// MeshRenderer: draws one model of the catalogue (model_catalogue.h) at its
// object's transform, tinted by `color`. Renderers naming the same model share
// one mesh and are drawn as one instanced batch.
#include "platform/render/scene/scene_renderer.h"
#include "platform/render/scene/texture.h"

#include <string>

namespace gulch {

class MeshRenderer : public Renderer {
    GULCH_OBJECT(MeshRenderer, Renderer)
public:
    std::string model = "primitive/box";  // a catalogue key
    Color color = Color::White();        // multiplies the model's colours
    bool castShadow = true;              // draws the blob shadow when shadowRadius > 0
    Ref<Texture> texture;                // scene data ("@Hide"); a texture set on the material wins

    // The catalogue model's box placed by the object's transform; a zero box at
    // the object's position when the model is unknown.
    Bounds WorldBounds() const override;
};

}  // namespace gulch
