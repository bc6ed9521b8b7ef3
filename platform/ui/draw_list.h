#pragma once
// The draw list: every visible UI graphic of the running scene, in drawing
// order (canvases by sortingOrder with world-space canvases first, then each
// canvas's hierarchy depth first: parents below children, earlier siblings
// below later ones). The renderer draws exactly these, in this order.
#include "platform/layout/ui_grid.h"
#include "platform/ui/ui_enums.h"

#include <string_view>
#include <vector>

namespace gulch {
class Engine;
}

namespace gulch::ui {

enum class DrawKind : std::uint8_t { Image, Text };

struct DrawItem {
    DrawKind kind = DrawKind::Image;
    // Corners are in world metres (a world-space canvas) instead of screen pixels.
    bool world = false;
    // Bottom-left, bottom-right, top-right, top-left; screen pixels (z = 0) or world metres.
    Vec3 corners[4];
    // Axis-aligned bounds of the corners in screen pixels (overlay canvases only).
    layout::Rect rect;
    // Pixels (or metres) per canvas unit along the element's x axis: font sizes scale by it.
    float unitScale = 1.f;
    // The graphic's colour × its selectable's state tint, alpha × every canvas group's alpha.
    Color color = Color::White();
    int sortingOrder = 0;
    ObjectId source;  // the graphic

    // Images. The view points into the component: valid until the UI changes.
    std::string_view sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.f;  // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Texts (in canvas units: multiply fontSize by unitScale for pixels).
    std::string_view text;
    float fontSize = 0.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    // Pixels outside clipRect (screen pixels) are not drawn (a RectMask2D above).
    bool clip = false;
    layout::Rect clipRect;
};

// Clears `out` (keeping its memory) and fills it with the visible graphics:
// active and enabled, inside an enabled canvas, with some opacity left.
void BuildDrawList(Engine& engine, std::vector<DrawItem>& out);

}  // namespace gulch::ui
