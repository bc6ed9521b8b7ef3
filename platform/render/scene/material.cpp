/*
 * Stores one material's colours, saturation, texture and keywords, and turns the numeric ones into
 * per-instance values for drawing. Each setter matches the name against a small set of aliases,
 * writes the single field behind them and raises changed_; a name that matches nothing goes to
 * WarnOnce and leaves the material as it was. Params then combines the stored values with the
 * renderer's tint.
 */
#include "platform/render/scene/material.h"

#include "platform/core/log.h"
#include "platform/render/scene/texture.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace gulch {

namespace {

// The seen set is static, so it is shared by every material, and the mutex guards it. Keys join
// type and name: "float:_Color" and "texture:_Color" each log once.
void WarnOnce(std::string_view what, std::string_view name) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> seen;
    std::lock_guard lock(mutex);
    std::string key = std::string(what) + ":" + std::string(name);
    if (seen.insert(key).second) log::Warning("Material: unknown {} property '{}' ignored", what, name);
}

bool IsColorName(std::string_view n) { return n == "_Color" || n == "_BaseColor" || n == "BaseColor"; }
bool IsEmissionName(std::string_view n) { return n == "_EmissionColor" || n == "EmissionColor"; }
bool IsSaturationName(std::string_view n) { return n == "_Saturation" || n == "Saturation"; }
bool IsTextureName(std::string_view n) { return n == "_MainTex" || n == "_AlbedoMap" || n == "_BaseMap" || n == "Albedo"; }

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The return in the last branch skips changed_, so a rejected name doesn't mark the material as
// changed.
void Material::SetColor(std::string_view name, const Color& value) {
    if (IsColorName(name)) color_ = value;
    else if (IsEmissionName(name)) emission_ = value;
    else return WarnOnce("colour", name);
    changed_ = true;
}

Color Material::GetColor(std::string_view name) const {
    if (IsColorName(name)) return color_;
    if (IsEmissionName(name)) return emission_;
    WarnOnce("colour", name);
    return Color::Clear();
}

void Material::SetFloat(std::string_view name, float value) {
    if (!IsSaturationName(name)) return WarnOnce("float", name);
    saturation_ = value;
    changed_ = true;
}

float Material::GetFloat(std::string_view name) const {
    if (IsSaturationName(name)) return saturation_;
    WarnOnce("float", name);
    return 0.f;
}

void Material::SetTexture(std::string_view name, render::TextureId texture) {
    if (!IsTextureName(name)) return WarnOnce("texture", name);
    texture_ = texture;
    textureAsset_.Reset();
    changed_ = true;
}

// Clearing the uploaded id keeps at most one texture source set; the other overload resets the
// asset for the same reason.
void Material::SetTexture(std::string_view name, const Texture* texture) {
    if (!IsTextureName(name)) return WarnOnce("texture", name);
    texture_ = {};
    textureAsset_ = Ref<const Texture>(texture);
    changed_ = true;
}

const Texture* Material::GetTextureAsset() const { return textureAsset_.Get(); }

// The check keeps keywords_ free of duplicates. Keywords don't touch changed_.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

render::InstanceParams Material::Params(const Color& tint) const {
    render::InstanceParams p;
    // Componentwise, alpha included: alpha 0.5 here and 0.5 in the tint draw at 0.25.
    p.tint = Mul(color_, tint);
    // Emission tweens run from white to black with alpha 1: only rgb counts.
    p.emission = Color(emission_.r, emission_.g, emission_.b, 0.f);
    p.saturation = saturation_;
    return p;
}

}  // namespace gulch
