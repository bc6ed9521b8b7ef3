/*
 * Computes the state that walks over a canvas tree hand from parent to child, and maps screen
 * points into an element's own plane. A walk starts from CanvasStart and calls Enter for each
 * object with its parent's state; Enter works on a copy, so siblings don't affect each other.
 * Masks narrow the clip rectangle on overlay canvases only.
 */
#include "platform/ui/hierarchy.h"

#include "platform/ui/find.h"
#include "platform/ui/parts.h"
#include "platform/ui/projection.h"
#include "platform/ui/screen.h"

#include <cmath>

namespace gulch::ui::detail {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Under a parent alpha of 0.5, a group alpha of 0.8 gives 0.4, or 0.8 if it ignores parent groups.
// The clip is left alone either way.
void ApplyGroup(const CanvasGroup& g, WalkState& s) {
    if (g.ignoreParentGroups) {
        s.alpha = g.alpha;
        s.blocksRaycasts = g.blocksRaycasts;
    } else {
        s.alpha *= g.alpha;
        s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
    }
}
}  // namespace

WalkState CanvasStart(const Canvas& canvas) {
    WalkState s;
    // Groups above the canvas apply, nearest last.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = canvas.GetTransform().Parent(); t && n < 64; t = t->Parent()) chain[n++] = t;
    // The chain was gathered upwards, so it is applied in reverse: a group that ignores its
    // parents has to come after the farther groups it discards.
    for (int i = n - 1; i >= 0; --i)
        if (const auto* g = Find<CanvasGroup>(chain[i]->GetSceneObject()); g && g->IsEnabled()) ApplyGroup(*g, s);
    return s;
}

WalkState Enter(const SceneObject& o, const WalkState& parent, bool overlay) { return Enter(Collect(o), parent, overlay); }

WalkState Enter(const Parts& p, const WalkState& parent, bool overlay) {
    WalkState s = parent;
    if (const auto* g = p.group; g && g->IsEnabled()) ApplyGroup(*g, s);
    if (overlay) {
        if (const auto* m = p.mask; m && m->IsEnabled()) {
            if (const auto* rt = p.rect) {
                layout::Rect r = rt->ScreenRect();
                // The first mask sets the rectangle outright, because clipRect has no meaning
                // until clip is true.
                s.clipRect = s.clip ? Intersect(s.clipRect, r) : r;
                s.clip = true;
            }
        }
    }
    return s;
}

bool ScreenToLocal(const RectTransform& rect, Vec2 screen, const Camera* camera, bool overlay, Vec2& local) {
    Vec3 origin, dir;
    if (overlay) {
        origin = Vec3(screen, -1.f);
        dir = Vec3(0, 0, 1);
    } else {
        if (!camera) return false;
        camera->ScreenPointToRay(ScreenToCameraPixels(*camera, screen), origin, dir);
    }
    Mat4 inv = rect.GetTransform().WorldToLocal();
    // With w = 1 the origin is translated and with w = 0 the direction is not. The element's plane
    // is z = 0 here, so lo.z = -4 and ld.z = 2 give t = 2.
    Vec3 lo(inv * Vec4(origin, 1.f)), ld(inv * Vec4(dir, 0.f));
    // Rejects an element whose scale can't be inverted and a plane seen edge-on, where the
    // division would blow up.
    if (!Finite(lo) || !Finite(ld) || std::abs(ld.z) < 1e-12f) return false;
    float t = -lo.z / ld.z;
    if (!overlay && t < 0) return false;
    local = Vec2(lo) + t * Vec2(ld);
    return std::isfinite(local.x) && std::isfinite(local.y);
}

}  // namespace gulch::ui::detail

namespace gulch::ui {

Vec2 ScreenToCameraPixels(const Camera& camera, Vec2 screen) { return screen * camera.pixelSize / ScreenSize(); }

bool ScreenToLocalPoint(const RectTransform& rect, Vec2 screen, Vec2& local) {
    const Canvas* canvas = rect.RootCanvas();
    // An element outside any canvas is treated as overlay, which needs no camera.
    bool overlay = !canvas || canvas->IsOverlay();
    return detail::ScreenToLocal(rect, screen, canvas ? canvas->EventCamera() : nullptr, overlay, local);
}

}  // namespace gulch::ui
