/*
 * Scrolls by moving the content's Transform while the viewport stays put. ContentBounds() brings
 * the content into the viewport's space, where positions, limits and drag distances are compared,
 * and MoveContent() converts the resulting offset back to the content's parent space. Drags are
 * clamped after the move, and listeners then receive the position read back from the moved
 * content.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/ui/projection.h"

namespace gulch {

GULCH_DEFINE(ScrollRect) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("onValueChanged", &ScrollRect::onValueChanged);
    t.Op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    t.Op("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
}

RectTransform* ScrollRect::ViewportRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Goes through world space, so the content need not be a direct child of the viewport. On failure
// `out` is left as it was.
bool ScrollRect::ContentBounds(layout::Rect& out) const {
    RectTransform* c = content.Get();
    RectTransform* vp = ViewportRect();
    if (!c || !vp) return false;
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    Mat4 toViewport = vp->GetTransform().WorldToLocal();
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& w : corners) {
        Vec2 p(toViewport * Vec4(w, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    out = {lo, hi - lo};
    return true;
}

void ScrollRect::MoveContent(Vec2 delta) {
    RectTransform* c = content.Get();
    RectTransform* vp = ViewportRect();
    if (!c || !vp || delta == Vec2(0.f)) return;
    // A w of 0 transforms the offset as a direction: rotation and scale apply, translation does
    // not.
    Vec3 world = Vec3(vp->GetTransform().LocalToWorld() * Vec4(delta, 0.f, 0.f));
    Transform& ct = c->GetTransform();
    Vec3 local = ct.Parent() ? Vec3(ct.Parent()->WorldToLocal() * Vec4(world, 0.f)) : world;
    ct.SetLocalPosition(ct.LocalPosition() + Vec3(local.x, local.y, 0.f));
}

Vec2 ScrollRect::NormalizedPosition() const {
    layout::Rect cb;
    RectTransform* vp = ViewportRect();
    if (!ContentBounds(cb)) return Vec2(0.f);
    layout::Rect v = vp->LocalRect();
    Vec2 n(0.f);
    for (int a = 0; a < 2; ++a) {
        float hidden = cb.size[a] - v.size[a];
        // Content 300 tall in a viewport 100 tall hides 200; with its bottom 50 below the
        // viewport's, this reads 50 / 200 = 0.25. The guard also avoids dividing by zero when the
        // sizes match.
        if (hidden > 0) n[a] = (v.position[a] - cb.position[a]) / hidden;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    layout::Rect cb;
    if (!ContentBounds(cb)) return;
    layout::Rect v = ViewportRect()->LocalRect();
    Vec2 offset(0.f);
    for (int a = 0; a < 2; ++a) {
        float hidden = cb.size[a] - v.size[a];
        // The inverse of NormalizedPosition(): with the viewport's bottom at 0, 200 hidden and n =
        // 0.25, the content's bottom must be at -50, and the offset is what is missing to get
        // there.
        if (hidden > 0) offset[a] = (v.position[a] - n[a] * hidden) - cb.position[a];
    }
    MoveContent(offset);
    onValueChanged.Invoke(ArgFromValue(NormalizedPosition()));
}

void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }

void ScrollRect::Clamp() {
    layout::Rect cb;
    if (!ContentBounds(cb)) return;
    layout::Rect v = ViewportRect()->LocalRect();
    const bool enabled[2] = {horizontal, vertical};
    Vec2 offset(0.f);
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) continue;
        float cmin = cb.position[a], cmax = cmin + cb.size[a];
        float vmin = v.position[a], vmax = vmin + v.size[a];
        // Y points up, so the top edges are matched by their maxima and the left edges by their
        // minima.
        if (cb.size[a] <= v.size[a]) offset[a] = a == 1 ? vmax - cmax : vmin - cmin;  // top-left
        else if (cmin > vmin) offset[a] = vmin - cmin;
        else if (cmax < vmax) offset[a] = vmax - cmax;
    }
    MoveContent(offset);
}

bool ScrollRect::HandlesDrag() const { return IsActiveAndEnabled() && (horizontal || vertical) && content; }

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* vp = ViewportRect();
    if (!vp) return;
    Vec2 now, before;
    // Both points are converted before subtracting, so the drag distance is in viewport units
    // whatever the canvas scale; if either conversion fails, the event is dropped.
    if (!ui::ScreenToLocalPoint(*vp, e.position, now) || !ui::ScreenToLocalPoint(*vp, e.position - e.delta, before))
        return;
    Vec2 d = now - before;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    MoveContent(d);
    // Clamped before the callback, so listeners do not see an overshoot.
    Clamp();
    onValueChanged.Invoke(ArgFromValue(NormalizedPosition()));
}

}  // namespace gulch
