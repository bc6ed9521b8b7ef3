#pragma once
// Graphics: the visible UI elements the draw list is made of, and the targets
// of pointer hits. Image shows a sprite of the renderer's atlas by name (goods
// sprites: "coin", "wood", "dragonfruit", "apple", "beer", "stone",
// "revolver", "shotgun", "hay"); Text shows a label.
#include "platform/ui/find.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enums.h"

#include <string>

namespace gulch {

namespace ui::detail {
struct Placing;
}

class Graphic : public Behaviour {
    GULCH_OBJECT(Graphic, Behaviour)
public:
    Color color = Color::White();
    // Takes pointer hits (and blocks what lies below).
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    // The tint a selectable puts on its target graphic for its state
    // (pressed, disabled); multiplies `color` when drawn.
    Color StateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }
    // Its RectTransform (present once the element was created in the running scene).
    RectTransform* GetRect() const { return ui::Find<RectTransform>(GetSceneObject()); }

    void Awake() override;

private:
    friend struct ui::detail::Placing;
    // Where the draw list last placed this graphic: kept while neither its
    // Transform's pose (nor an ancestor's) nor its size and pivot changed.
    struct Placement {
        std::uint64_t version = ~std::uint64_t{0};
        Vec2 size{-1.f};
        Vec2 pivot{0.f};
        Vec3 corners[4];
        float unitScale = 0.f;
    };
    Color stateTint_ = Color::White();
    Placement placement_;
};

class Image : public Graphic {
    GULCH_OBJECT(Image, Graphic)
public:
    std::string sprite;  // empty: a plain coloured rectangle
    ImageType type = ImageType::Simple;  // "imageType" in scene files
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: 0 bottom-left,
    // 1 top-left, 2 top-right, 3 bottom-right. Radial180 and Radial360: 0 bottom,
    // 1 left / right (180 / 360), 2 top, 3 right / left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.f;  // 0..1, used by the Filled type
    bool preserveAspect = false;

    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }
    // Sizes the element to the sprite's pixel size (when the renderer knows the sprite).
    void SetNativeSize();
};

class Text : public Graphic {
    GULCH_OBJECT(Text, Graphic)
public:
    Text();
    std::string text;
    float fontSize = 36.f;  // line height in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
};

}  // namespace gulch
