/*
 * Turns the UI's draw list into renderer calls: BuildDrawList fills the items, and UiDrawer draws
 * them in list order, images as quads and the rest as text. Screen items are placed in pixels from
 * their rectangle, while world canvas items are laid out in canvas units and carried into the
 * scene by the matrix from WorldFrame. Label glyphs come from a UiTextCache that lives on between
 * calls, so EndFrame has to follow the last item. ConnectUiSprites serves the opposite direction
 * and lets the UI ask the renderer for sprite sizes.
 */
#include "platform/render/scene/ui_overlay.h"

#if GULCH_RENDER_SCENE_HAS_UI
#include "platform/core/log.h"
#include "platform/render/scene/ui_text_cache.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/screen.h"

#include <set>
#include <string>
#include <vector>
#endif

namespace gulch {

#if GULCH_RENDER_SCENE_HAS_UI

namespace {

render::FillMethod ToFill(FillMethod m) {
    switch (m) {
        case FillMethod::Horizontal: return render::FillMethod::Horizontal;
        case FillMethod::Vertical: return render::FillMethod::Vertical;
        default: return render::FillMethod::Radial360;  // 90° and 180° fills are drawn as full-circle sweeps
    }
}

// The UI numbers origins per method (horizontal: left, right; vertical:
// bottom, top; radial: bottom, right, top, left).
render::FillOrigin ToOrigin(FillMethod m, int origin) {
    using O = render::FillOrigin;
    switch (m) {
        case FillMethod::Horizontal: return origin == 1 ? O::Right : O::Left;
        case FillMethod::Vertical: return origin == 1 ? O::Top : O::Bottom;
        default: {
            constexpr O kRadial[] = {O::Bottom, O::Right, O::Top, O::Left};
            // The unsigned cast keeps the index in range for any origin: 5 gives 1 (right), and -1
            // becomes 4294967295, whose remainder is 3 (left).
            return kRadial[static_cast<unsigned>(origin) % 4];
        }
    }
}

void Align(TextAnchor a, render::TextStyle& style, float& fx, float& fy) {
    const int i = static_cast<int>(a);
    // Anchors are read as a 3x3 grid, row by row from the top left. Value 5 is column 2, row 1:
    // right aligned and in the middle, with fx = 1 and fy = 0.5.
    const int col = i % 3, row = i / 3;
    style.halign = col == 0 ? render::HAlign::Left : col == 1 ? render::HAlign::Center : render::HAlign::Right;
    style.valign = row == 0 ? render::VAlign::Top : row == 1 ? render::VAlign::Middle : render::VAlign::Bottom;
    fx = col * 0.5f;
    fy = 1.f - row * 0.5f;
}

// A world canvas element's frame: x and y along its edges, one canvas unit long.
Mat4 WorldFrame(const ui::DrawItem& item, Vec2& sizeUnits) {
    const float unit = item.unitScale;  // the draw list leaves out what has none
    // Corner 0 is the frame's origin, corner 1 ends its x edge and corner 3 its y edge. With a
    // unit of 0.01, an edge 2 long measures 200 canvas units.
    Vec3 ex = item.corners[1] - item.corners[0], ey = item.corners[3] - item.corners[0];
    float lx = glm::length(ex), ly = glm::length(ey);
    sizeUnits = {lx / unit, ly / unit};
    // An edge of zero length has no direction, so a fixed axis is used and the division by zero is
    // avoided.
    Vec3 x = lx > 0 ? ex / lx : Vec3(1, 0, 0), y = ly > 0 ? ey / ly : Vec3(0, 1, 0);
    Mat4 m(1);
    m[0] = Vec4(x * unit, 0);
    m[1] = Vec4(y * unit, 0);
    m[2] = Vec4(glm::cross(x, y), 0);
    m[3] = Vec4(item.corners[0], 1);
    return m;
}

class UiDrawer {
public:
    UiDrawer(render::Renderer& r, render::FontId font, UiTextCache& texts)
        : r_(r), font_(font), fontData_(r.GetFont(font)), texts_(texts) {}

    void Image(const ui::DrawItem& item) {
        render::Quad q;
        q.color = item.color;
        // The member outlives the call, so without this reset an image with no sprite would carry
        // the last one's proportions.
        aspect_ = 1.f;
        if (!item.sprite.empty()) {
            if (auto s = r_.FindSprite(item.sprite)) {
                q.texture = s->texture;
                q.uv = s->uv;
                aspect_ = s->size.y > 0 ? s->size.x / s->size.y : 1.f;
            } else {
                WarnSprite(item.sprite);
            }
        }
        if (item.imageType == ImageType::Filled) {
            q.fill = ToFill(item.fillMethod);
            q.fillAmount = item.fillAmount;
            q.fillOrigin = ToOrigin(item.fillMethod, item.fillOrigin);
            q.fillClockwise = item.fillClockwise;
        }
        Clip(item, q.clip, q.clipRect);
        Mat4 world;
        Vec2 size;
        if (item.world) {
            world = WorldFrame(item, size);
            q.rect = {0, 0, size.x, size.y};
        } else {
            q.rect = {item.rect.position.x, item.rect.position.y, item.rect.size.x, item.rect.size.y};
        }
        // Shrinks the rectangle to the sprite's proportions and centres it. A square sprite in a
        // 200x100 rectangle has have = 2 against want = 1, so the width becomes 100 and x moves
        // right by 50.
        if (item.preserveAspect && q.texture && q.rect.h > 0) {
            float want = aspect_, have = q.rect.w / q.rect.h;
            if (have > want) {
                float w = q.rect.h * want;
                q.rect.x += (q.rect.w - w) * 0.5f;
                q.rect.w = w;
            } else if (want > 0) {
                float h = q.rect.w / want;
                q.rect.y += (q.rect.h - h) * 0.5f;
                q.rect.h = h;
            }
        }
        if (item.world) r_.DrawWorldQuad(q, world);
        else r_.DrawQuad(q);
    }

    void Text(const ui::DrawItem& item) {
        if (!fontData_ || item.text.empty()) return;
        render::TextStyle style;
        style.color = item.color;
        float fx = 0, fy = 0;
        Align(item.alignment, style, fx, fy);
        Clip(item, style.clip, style.clipRect);
        if (item.world) {
            Vec2 size;
            Mat4 world = WorldFrame(item, size);
            // World text stays in canvas units because the matrix scales it. Screen text is scaled
            // to pixels here instead: size 20 at a unit scale of 1.5 becomes 30.
            style.size = item.fontSize;
            Draw(item, Vec2(size.x * fx, size.y * fy), style, &world);
        } else {
            style.size = item.fontSize * item.unitScale;
            const auto& rc = item.rect;
            Draw(item, Vec2(rc.position.x + rc.size.x * fx, rc.position.y + rc.size.y * fy), style, nullptr);
        }
    }

private:
    void Draw(const ui::DrawItem& item, Vec2 anchor, const render::TextStyle& style, const Mat4* world) {
        r_.DrawGlyphs(font_, texts_.Glyphs(*fontData_, item.source, 0, item.text, anchor, style), style, world);
        // No bold face is baked: a second pass a hair to the right thickens the strokes.
        if (item.bold) {
            // The shift grows with the text: 1.2 at size 30. Pass 1 gives this copy its own cache
            // entry; sharing pass 0 would make the two anchors replace each other and force a new
            // layout on both draws.
            const Vec2 right = anchor + Vec2(style.size * 0.04f, 0);
            r_.DrawGlyphs(font_, texts_.Glyphs(*fontData_, item.source, 1, item.text, right, style), style, world);
        }
    }
    static void Clip(const ui::DrawItem& item, bool& clip, render::Rect& rect) {
        clip = item.clip;
        rect = {item.clipRect.position.x, item.clipRect.position.y, item.clipRect.size.x, item.clipRect.size.y};
    }
    void WarnSprite(std::string_view name) {
        // Shared by all drawers, since a drawer lives for one overlay call and the same missing
        // sprite would otherwise be logged again each frame.
        static std::set<std::string, std::less<>> warned;
        if (warned.emplace(name).second) log::Warning("UI: no sprite called '{}', drawn as a plain colour", name);
    }

    render::Renderer& r_;
    render::FontId font_;
    const render::Font* fontData_;
    UiTextCache& texts_;
    float aspect_ = 1.f;
};

}  // namespace

void DrawUiOverlay(Engine& engine, render::Renderer& renderer, render::FontId font, Vec2) {
    // Both outlive the call: the list can reuse its storage, and the cache can find last frame's
    // glyphs again.
    static thread_local std::vector<ui::DrawItem> items;
    static thread_local UiTextCache texts;
    ui::BuildDrawList(engine, items);
    UiDrawer drawer(renderer, font, texts);
    for (const ui::DrawItem& item : items) {
        if (item.kind == ui::DrawKind::Image) drawer.Image(item);
        else drawer.Text(item);
    }
    texts.EndFrame();
}

void ConnectUiSprites(render::Renderer* renderer) {
    if (!renderer) return ui::SetSpriteSizeResolver({});
    // The lambda holds the bare pointer, so the renderer must stay alive until null is passed or
    // another one is connected. An unknown name returns false and leaves size untouched.
    ui::SetSpriteSizeResolver([renderer](std::string_view name, Vec2& size) {
        auto s = renderer->FindSprite(name);
        if (s) size = s->size;
        return s.has_value();
    });
}

#else

void ConnectUiSprites(render::Renderer*) {}

// Built without the UI module: there is nothing to draw.
void DrawUiOverlay(Engine&, render::Renderer&, render::FontId, Vec2) {}

#endif

}  // namespace gulch
