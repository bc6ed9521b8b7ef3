/*
 * Keeps overlay canvases fitted to the screen and hands out the root canvases in drawing order. A
 * canvas enters a shared registry when enabled and leaves it when disabled; SortedCanvases filters
 * and orders that registry on each call. Drive asks ScaleFactor, and through it the scaler, for
 * pixels per unit, then writes the root's pose and size from the result. World-space canvases skip
 * this and keep their own transform.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/canvas_tree.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(Canvas) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("worldCamera", &Canvas::worldCamera);
    // Canvases size themselves before the elements below them measure anything.
    t.Order(-100);
}

GULCH_DEFINE(CanvasScaler) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.Order(-100);
}

namespace {
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> r;
    return r;
}
}  // namespace

// On a 1080 × 2400 screen with the 1080 × 1920 reference, sx is 1 and sy is 1.25: Expand returns
// 1, so the whole reference fits, while Shrink returns 1.25 and leaves only 864 units of width.
float CanvasScaler::ScaleFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    // The negated tests also catch NaN; falling back to 1 keeps zero out of log2 below and out of
    // the division in Drive.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.f;
    float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending in log space keeps a half-way match symmetric for wide and tall screens.
            float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
            // With sx 2, sy 0.5 and m 0.5 the logs 1 and -1 cancel to a factor of 1; a plain
            // average would give 1.25.
            return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
        }
    }
    return 1.f;
}

float Canvas::ScaleFactor() const {
    if (!IsOverlay()) return 1.f;
    const auto* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->IsEnabled() ? scaler->ScaleFor(ui::ScreenSize()) : 1.f;
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas's own component doesn't count; a disabled canvas above
    // still does.
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->GetSceneObject().GetComponent<Canvas>()) return false;
    return true;
}

Camera* Canvas::EventCamera() const {
    if (IsOverlay()) return nullptr;
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::Main();
}

void Canvas::Drive() {
    if (!IsOverlay() || !IsRootCanvas()) return;
    float scale = ScaleFactor();
    Transform& t = GetTransform();
    // Only touch the transform when something changed: marking it dirty walks the whole UI tree.
    if (t.Position() != Vec3(0.f)) t.SetPosition(Vec3(0.f));
    if (t.Rotation() != Quat(1, 0, 0, 0)) t.SetRotation(Quat(1, 0, 0, 0));
    if (t.LocalScale() != Vec3(scale)) t.SetLocalScale(Vec3(scale));
    RectTransform& rt = ui::EnsureRect(GetSceneObject());
    // With both anchors on one point the size is sizeDelta alone. Dividing by scale cancels the
    // root's scale: 1080 × 2400 pixels at 1.25 become 864 × 1920 units.
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.f);
    rt.sizeDelta = ui::ScreenSize() / scale;
}

// Defined here, where CanvasTree is a complete type, because the unique_ptr member must be able to
// delete it.
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

ui::detail::CanvasTree& Canvas::Tree() {
    if (!tree_) tree_ = std::make_unique<ui::detail::CanvasTree>();
    return *tree_;
}

void Canvas::Awake() {
    ui::EnsureRect(GetSceneObject());
    Drive();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    Drive();
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Ref<Canvas>& c) { return !c || c.Get() == this; }),
            r.end());
}

namespace ui {

const std::vector<Canvas*>& SortedCanvases() {
    static std::vector<Canvas*> sorted;
    sorted.clear();
    auto& r = Registry();
    // Dropping dead references first lets the loop below use each entry without a null check.
    r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Canvas>& c) { return !c; }), r.end());
    for (const Ref<Canvas>& ref : r) {
        Canvas* c = ref.Get();
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) sorted.push_back(c);
    }
    // Strict comparison: equal canvases are not swapped, so they stay in the order they were
    // enabled.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->IsOverlay() != b->IsOverlay()) return !a->IsOverlay();
        return a->sortingOrder < b->sortingOrder;
    };
    // A stable insertion sort: a handful of canvases, and unlike std::stable_sort
    // it takes no buffer from the heap every frame.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        for (std::size_t j = i; j > 0 && before(sorted[j], sorted[j - 1]); --j) std::swap(sorted[j], sorted[j - 1]);
    return sorted;
}

}  // namespace ui
}  // namespace gulch
