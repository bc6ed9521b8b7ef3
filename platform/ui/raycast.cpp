/*
 * Finds the topmost graphic under a screen point by going through canvases, children and
 * components from last to first and stopping at the first hit. Group and clip state is handed down
 * from the parent, so a subtree that is inactive or clipped at the point is left without visiting
 * its children.
 */
#include "platform/ui/event_system.h"
#include "platform/ui/find.h"
#include "platform/ui/hierarchy.h"

namespace gulch::ui {

namespace {

struct HitQuery {
    Vec2 screen;
    const Camera* camera;
    bool overlay;
};

Graphic* HitOwn(SceneObject& o, const HitQuery& q) {
    const auto& comps = o.Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        auto* g = As<Graphic>(it->get());
        if (!g || !g->IsEnabled() || !g->raycastTarget) continue;
        const RectTransform* rt = g->GetRect();
        Vec2 local;
        // The test is against the element's rectangle, so transparent or unfilled parts of an
        // image count as hits too.
        if (rt && detail::ScreenToLocal(*rt, q.screen, q.camera, q.overlay, local) && Contains(rt->LocalRect(), local))
            return g;
    }
    return nullptr;
}

// Children are drawn over their parent and later siblings over earlier ones,
// so the topmost hit is found walking that order backwards.
Graphic* HitWalk(SceneObject& o, const detail::WalkState& parent, const HitQuery& q) {
    if (!o.ActiveInHierarchy()) return nullptr;
    detail::WalkState s = detail::Enter(o, parent, q.overlay);
    if (!s.blocksRaycasts) return nullptr;
    if (s.clip && !Contains(s.clipRect, q.screen)) return nullptr;
    const auto& children = o.GetTransform().Children();
    // Testing before the decrement takes effect lets the unsigned index stop at zero, also for an
    // empty list.
    for (std::size_t i = children.size(); i-- > 0;)
        if (Graphic* g = HitWalk(children[i]->GetSceneObject(), s, q)) return g;
    // The object's own graphics come last because its children cover them.
    return HitOwn(o, q);
}

}  // namespace

Graphic* Raycast(Vec2 screen) {
    const auto& canvases = SortedCanvases();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Canvas* c = canvases[i];
        HitQuery q{screen, c->EventCamera(), c->IsOverlay()};
        // Without a camera a pixel can't be turned into a ray for a world-space canvas.
        if (!q.overlay && !q.camera) continue;
        if (Graphic* g = HitWalk(c->GetSceneObject(), detail::CanvasStart(*c), q)) return g;
    }
    return nullptr;
}

}  // namespace gulch::ui
