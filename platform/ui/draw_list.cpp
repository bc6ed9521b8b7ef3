#include "platform/ui/draw_list.h"

#include "platform/ui/find.h"
#include "platform/ui/graphic.h"
#include "platform/ui/hierarchy.h"

#include <algorithm>
#include <cmath>

namespace gulch::ui {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct DrawContext {
    const Canvas* canvas;
    bool overlay;
    std::vector<DrawItem>* out;
};

void Emit(const Graphic& g, const detail::WalkState& s, const DrawContext& ctx) {
    const auto* image = As<Image>(&g);
    const auto* text = image ? nullptr : As<Text>(&g);
    if (!image && !text) return;  // a bare Graphic only takes pointers
    const RectTransform* rt = g.GetRect();
    if (!rt) return;
    Color color = Multiply(g.color, g.StateTint());
    color.a *= s.alpha;
    if (color.a <= 0.f) return;
    if (text && text->text.empty()) return;

    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    const float width = rt->LocalRect().size.x;
    const float unitScale =
        width > 0 ? glm::length(corners[1] - corners[0]) / width : std::abs(rt->GetTransform().LossyScale().x);
    // Scaled to nothing (a popup before it grows in): nothing of it shows, and a text
    // with no scale to size its glyphs by must not be drawn at some other size.
    if (!(unitScale > 0)) return;

    DrawItem& d = ctx.out->emplace_back();
    d.kind = image ? DrawKind::Image : DrawKind::Text;
    d.world = !ctx.overlay;
    for (int i = 0; i < 4; ++i) d.corners[i] = corners[i];
    if (ctx.overlay) {
        Vec2 lo(d.corners[0]), hi(d.corners[0]);
        for (int i = 1; i < 4; ++i) {
            lo = glm::min(lo, Vec2(d.corners[i]));
            hi = glm::max(hi, Vec2(d.corners[i]));
        }
        d.rect = {lo, hi - lo};
    }
    d.unitScale = unitScale;
    d.color = color;
    d.sortingOrder = ctx.canvas->sortingOrder;
    d.source = g.Id();
    if (image) {
        d.sprite = image->sprite;
        d.imageType = image->type;
        d.fillMethod = image->fillMethod;
        d.fillAmount = std::clamp(image->fillAmount, 0.f, 1.f);
        d.fillOrigin = image->fillOrigin;
        d.fillClockwise = image->fillClockwise;
        d.preserveAspect = image->preserveAspect;
    } else {
        d.text = text->text;
        d.fontSize = text->fontSize;
        d.alignment = text->alignment;
        d.bold = text->bold;
    }
    d.clip = s.clip;
    d.clipRect = s.clipRect;
}

void DrawWalk(SceneObject& o, const detail::WalkState& parent, const DrawContext& ctx) {
    if (!o.ActiveInHierarchy()) return;
    detail::WalkState s = detail::Enter(o, parent, ctx.overlay);
    // A faded subtree is still walked: a group below may ignore its parents.
    if (s.clip && (s.clipRect.size.x <= 0 || s.clipRect.size.y <= 0)) return;
    for (const auto& c : o.Components())
        if (auto* g = As<Graphic>(c.get()); g && g->IsEnabled()) Emit(*g, s, ctx);
    for (Transform* child : o.GetTransform().Children()) DrawWalk(child->GetSceneObject(), s, ctx);
}

}  // namespace

void BuildDrawList(Engine&, std::vector<DrawItem>& out) {
    out.clear();
    for (Canvas* c : SortedCanvases()) {
        DrawContext ctx{c, c->IsOverlay(), &out};
        DrawWalk(c->GetSceneObject(), detail::CanvasStart(*c), ctx);
    }
}

}  // namespace gulch::ui
