#pragma once
// Material: the per-renderer look that game code changes at run time (hit
// flash, death grey-out, a customer's skin). Properties are stored here and
// applied as per-instance values when the renderer is drawn, so a renderer
// whose material changed stays in its kind's instanced batch; only a texture
// puts it into a batch of its own.
//
// Property names: colours "_Color" (tint, alpha < 1 draws transparent) and
// "_EmissionColor"; float "_Saturation" (1 = as authored, 0 = grey); textures
// "_MainTex" / "_AlbedoMap". Keywords are remembered (emission is always on).
// Unknown names change nothing and log one warning per name.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace gulch {

class Texture;

class Material {
public:
    void SetColor(std::string_view name, const Color& value);
    // The colour of that name; white for "_Color", clear for unknown names.
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // An uploaded texture, or a Texture asset (uploaded when first drawn); each
    // replaces the other.
    void SetTexture(std::string_view name, render::TextureId texture);
    void SetTexture(std::string_view name, const Texture* texture);
    render::TextureId GetTexture() const { return texture_; }
    const Texture* GetTextureAsset() const;
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // The instance values for drawing with an extra `tint` (the renderer's colour).
    render::InstanceParams Params(const Color& tint) const;
    // True when any property differs from the defaults.
    bool Changed() const { return changed_; }

private:
    Color color_ = Color::White();
    Color emission_ = Color::Clear();
    float saturation_ = 1.f;
    render::TextureId texture_{};
    Ref<const Texture> textureAsset_;
    std::vector<std::string> keywords_;
    bool changed_ = false;
};

}  // namespace gulch
