/*
 * Binds the fields and operations of the graphics to string names and implements the setters that
 * do more than assign, with sizes set through the element's RectTransform.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/screen.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(Graphic) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
    t.Op("SetColor", &Graphic::SetColor);
}

GULCH_DEFINE(Image) {
    t.Field("sprite", &Image::sprite);
    // "type" names the component in scene files.
    t.Field("imageType", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Op("SetFillAmount", &Image::SetFillAmount);
    t.Op("SetSprite", &Image::SetSprite);
    t.Op("SetNativeSize", &Image::SetNativeSize);
}

GULCH_DEFINE(Text) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("bold", &Text::bold);
    t.Op("SetText", &Text::SetText);
}

void Graphic::Awake() { ui::EnsureRect(GetSceneObject()); }

// Out-of-range amounts are pulled to the nearest end: 1.4 is stored as 1 and -0.2 as 0.
void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.f, 1.f); }

void Image::SetNativeSize() {
    Vec2 size;
    // When the sprite's size can't be found, the element keeps the size it has.
    if (!ui::SpriteSize(sprite, size)) return;
    if (auto* rt = GetRect()) rt->SetSize(size);
}

// Labels take no pointer hits by default, so a tap on a button's caption reaches the graphic
// underneath.
Text::Text() { raycastTarget = false; }

}  // namespace gulch
