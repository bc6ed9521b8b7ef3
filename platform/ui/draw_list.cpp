#include "platform/ui/draw_list.h"

#include "platform/ui/find.h"
#include "platform/ui/graphic.h"
#include "platform/ui/hierarchy.h"
#include "platform/ui/canvas_tree.h"

#include <algorithm>
#include <cmath>

namespace gulch::ui {

namespace detail {
// The corners and scale of a graphic, worked out again only when its pose or size changed:
// a HUD that does not move costs no matrix products.
struct Placing {
    static const Graphic::Placement& Of(const Graphic& g, const RectTransform& rt, Vec2 size) {
        Graphic::Placement& p = const_cast<Graphic&>(g).placement_;
        const Transform& t = rt.GetTransform();
        if (p.version == t.Version() && p.size == size && p.pivot == rt.pivot) return p;
        const Vec2 lo = -rt.pivot * size, hi = lo + size;
        const Vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
        const Mat4& m = t.LocalToWorld();
        for (int i = 0; i < 4; ++i) p.corners[i] = Vec3(m * Vec4(local[i], 0.f, 1.f));
        p.unitScale = size.x > 0 ? glm::length(p.corners[1] - p.corners[0]) / size.x : std::abs(t.LossyScale().x);
        p.version = t.Version();
        p.size = size;
        p.pivot = rt.pivot;
        return p;
    }
};
}  // namespace detail

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct DrawContext {
    const Canvas* canvas;
    bool overlay;
    std::vector<DrawItem>* out;
};

// `roles` says whether `g` is an image or a text; `size` is its element's size.
void Emit(const Graphic& g, std::uint16_t roles, const RectTransform& rt, Vec2 size, const detail::WalkState& s,
          const DrawContext& ctx) {
    const auto* image = (roles & detail::kImageRole) ? static_cast<const Image*>(&g) : nullptr;
    const auto* text = (roles & detail::kTextRole) ? static_cast<const Text*>(&g) : nullptr;
    if (!image && !text) return;  // a bare Graphic only takes pointers
    Color color = Multiply(g.color, g.StateTint());
    color.a *= s.alpha;
    if (color.a <= 0.f) return;
    if (text && text->text.empty()) return;

    const auto& placed = detail::Placing::Of(g, rt, size);
    const Vec3* corners = placed.corners;
    const float unitScale = placed.unitScale;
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

// The canvas's elements in walk order; a faded subtree is still walked (a group
// below may ignore its parents), a subtree clipped to nothing is not.
void DrawTree(Canvas& canvas, const Vec2* rootParentSize, const DrawContext& ctx) {
    detail::CanvasTree& tree = canvas.Tree();
    tree.Refresh(canvas.GetSceneObject());
    const detail::WalkState start = detail::CanvasStart(canvas);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(tree.nodes.size());) {
        const auto at = static_cast<std::size_t>(i);
        const detail::TreeNode& n = tree.nodes[at];
        if (!n.object->ActiveInHierarchy()) {
            i = n.end;
            continue;
        }
        const detail::TreeNode* parent = n.parent >= 0 ? &tree.nodes[static_cast<std::size_t>(n.parent)] : nullptr;
        const detail::WalkState& above = parent ? tree.states[static_cast<std::size_t>(n.parent)] : start;
        detail::WalkState& s = tree.states[at] = detail::Enter(n.parts, above, ctx.overlay);
        if (s.clip && (s.clipRect.size.x <= 0 || s.clipRect.size.y <= 0)) {
            i = n.end;
            continue;
        }
        if (const RectTransform* rt = n.parts.rect) {
            const Vec2* parentSize = parent ? (parent->parts.rect ? &tree.local[static_cast<std::size_t>(n.parent)].size : nullptr)
                                            : rootParentSize;
            const Vec2 size = rt->SizeIn(parentSize);
            tree.local[at].size = size;
            for (std::uint32_t k = 0; k < n.graphicCount; ++k) {
                const detail::TreeGraphic& g = tree.graphics[n.firstGraphic + k];
                if (g.graphic->IsEnabled()) Emit(*g.graphic, g.roles, *rt, size, s, ctx);
            }
        }
        ++i;
    }
}

}  // namespace

void BuildDrawList(Engine&, std::vector<DrawItem>& out) {
    out.clear();
    for (Canvas* c : SortedCanvases()) {
        DrawContext ctx{c, c->IsOverlay(), &out};
        const RectTransform* own = Find<RectTransform>(c->GetSceneObject());
        const RectTransform* parent = own ? own->ParentRect() : nullptr;
        const Vec2 parentSize = parent ? parent->Size() : Vec2(0.f);
        DrawTree(*c, parent ? &parentSize : nullptr, ctx);
    }
}

}  // namespace gulch::ui
