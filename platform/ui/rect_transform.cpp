/*
 * Turns anchors, pivot and sizeDelta into rectangles, and keeps the Transform's local position in
 * step when those values or the parent change. Sizes are resolved by climbing the parents; the
 * parent's rectangle then gives the reference point that links anchored offset and local position.
 * MarkMeasured() records that point and the parent it belongs to, and Remeasure() compares the
 * live point with the record to decide whether to shift. Setters read the anchored position before
 * they change a field and write it back afterwards.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"
#include "platform/ui/find.h"
#include "platform/ui/projection.h"
#include "platform/ui/screen.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("anchorReference", &RectTransform::anchorReference);
    t.Field("anchorReferenceSet", &RectTransform::anchorReferenceSet);
    t.Op("SetAnchoredPosition", &RectTransform::SetAnchoredPosition);
    t.Op("SetSizeDelta", &RectTransform::SetSizeDelta);
    // Before the graphics and game code of the same batch, after the canvases.
    t.Order(-90);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform().Parent();
    return p ? ui::Find<RectTransform>(p->GetSceneObject()) : nullptr;
}

// The walk does not stop at the first canvas: each later match is higher up and replaces it, so
// nested canvases yield the outermost.
Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* c = ui::Find<Canvas>(t->GetSceneObject())) found = c;
    return found;
}

// Recurses upward until an object whose parent has no RectTransform, where sizeDelta is the whole
// size. With a parent 400 wide, anchors 0 to 1 and sizeDelta -20, the width is 400 * 1 - 20 = 380.
Vec2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return sizeDelta;
    return parent->Size() * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSize(Vec2 size) {
    const RectTransform* parent = ParentRect();
    Vec2 span = parent ? parent->Size() * (anchorMax - anchorMin) : Vec2(0.f);
    sizeDelta = size - span;
}

layout::Rect RectTransform::LocalRect() const {
    Vec2 size = Size();
    return {-pivot * size, size};
}

layout::Rect RectTransform::Rect() const {
    Vec2 size = Size();
    Vec2 p(GetTransform().LocalPosition());
    return {p - pivot * size, size};
}

void RectTransform::SetRect(const layout::Rect& r) {
    SetSize(r.size);
    Vec3 lp = GetTransform().LocalPosition();
    Vec2 p = r.position + pivot * r.size;
    GetTransform().SetLocalPosition({p.x, p.y, lp.z});
    // Records the reference that goes with the new position; with an older one kept, the next
    // Remeasure() would shift the element off `r`.
    MarkMeasured(LiveAnchorReference());
}

Vec2 RectTransform::LiveAnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return Vec2(0.f);
    const layout::Rect pr = parent->LocalRect();
    return AnchorReferenceIn(&pr);
}

// For a parent 200 wide with a centred pivot, the rectangle starts at -100; anchors 0 and 1 with
// pivot 0.25 give -100 + 200 * 0.25 = -50.
Vec2 RectTransform::AnchorReferenceIn(const layout::Rect* pr) const {
    if (!pr) return Vec2(0.f);
    return pr->position + pr->size * (anchorMin + (anchorMax - anchorMin) * pivot);
}

Vec2 RectTransform::AnchoredPosition() const {
    Vec2 local(GetTransform().LocalPosition());
    if (!anchorReferenceSet) return local;  // not measured yet: the local position stands for it
    Transform* parent = GetTransform().Parent();
    // Uses the recorded reference, not the live one, so the answer holds between a parent's resize
    // and the next Remeasure(). Local 60 with record 50 reads 10; if the live point is now 80,
    // Remeasure() shifts local to 90 and it still reads 10.
    if (measured_ && measuredParent_ == (parent ? parent->Id() : ObjectId{})) return local - anchorReference;
    return local - LiveAnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Vec2 ref = LiveAnchorReference();
    Vec3 lp = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({ref.x + position.x, ref.y + position.y, lp.z});
    MarkMeasured(ref);
}

void RectTransform::MarkMeasured(Vec2 reference) {
    anchorReference = reference;
    anchorReferenceSet = true;
    Transform* parent = GetTransform().Parent();
    measuredParent_ = parent ? parent->Id() : ObjectId{};
    measured_ = true;
}

void RectTransform::ShiftLocal(Vec2 delta) {
    if (delta == Vec2(0.f)) return;
    Vec3 lp = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({lp.x + delta.x, lp.y + delta.y, lp.z});
}

void RectTransform::Remeasure() {
    const RectTransform* parent = ParentRect();
    if (!parent) return Remeasure(nullptr);
    const layout::Rect pr = parent->LocalRect();
    Remeasure(&pr);
}

void RectTransform::Remeasure(const layout::Rect* parentLocal) {
    Transform* parent = GetTransform().Parent();
    ObjectId pid = parent ? parent->Id() : ObjectId{};
    Vec2 live = AnchorReferenceIn(parentLocal);
    // Already measured against this very reference: nothing moves (the common, steady case).
    if (anchorReferenceSet && measured_ && measuredParent_ == pid && live == anchorReference) return;
    // The first measurement reads the local position as an anchored offset, so the full reference
    // is added; later ones add only its change. Both need the old record, so MarkMeasured() comes
    // last.
    if (!anchorReferenceSet) ShiftLocal(live);
    else if (measured_ && measuredParent_ == pid) ShiftLocal(live - anchorReference);
    // A copy, or an element moved to another parent, stays where its Transform is.
    MarkMeasured(live);
}

void RectTransform::Awake() { Remeasure(); }

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin, v); }

// The offset must be read first, because the reference depends on the anchors. In a centred parent
// 200 wide, moving both anchors from 0.5 to 0 takes the reference from 0 to -100, so local 10
// becomes -90 and the offset stays 10.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Vec2 ap = AnchoredPosition();
    anchorMin = min;
    anchorMax = max;
    SetAnchoredPosition(ap);
}

// With point anchors the reference ignores the pivot, so the local position stays and the
// rectangle shifts around it; with spread anchors the reference moves too.
void RectTransform::SetPivot(Vec2 v) {
    Vec2 ap = AnchoredPosition();
    pivot = v;
    SetAnchoredPosition(ap);
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Vec2 ap = AnchoredPosition();
    sizeDelta = v;
    SetAnchoredPosition(ap);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    layout::Rect r = LocalRect();
    const Mat4& m = GetTransform().LocalToWorld();
    Vec2 lo = r.position, hi = r.position + r.size;
    const Vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0.f, 1.f));
}

layout::Rect RectTransform::ScreenRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    Vec2 pts[4];
    const Canvas* canvas = RootCanvas();
    if (canvas && !canvas->IsOverlay()) {
        const Camera* cam = canvas->EventCamera();
        if (!cam) return {};
        Vec2 screen = ui::ScreenSize();
        for (int i = 0; i < 4; ++i) {
            Vec3 s = cam->WorldToScreenPoint(c[i]);
            // Rescales from the camera's pixel size to the screen's: x = 270 at a camera width of
            // 540 becomes 540 on a screen 1080 wide.
            pts[i] = Vec2(s) * screen / cam->pixelSize;
        }
    } else {
        for (int i = 0; i < 4; ++i) pts[i] = Vec2(c[i]);
    }
    // Rotation or a negative scale can make any corner the lowest, so the bounds are taken over
    // the four points.
    Vec2 lo = pts[0], hi = pts[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, pts[i]);
        hi = glm::max(hi, pts[i]);
    }
    return {lo, hi - lo};
}

namespace ui {

bool Contains(const layout::Rect& r, Vec2 p) {
    return p.x >= r.position.x && p.y >= r.position.y && p.x <= r.position.x + r.size.x &&
           p.y <= r.position.y + r.size.y;
}

layout::Rect Intersect(const layout::Rect& a, const layout::Rect& b) {
    Vec2 lo = glm::max(a.position, b.position);
    Vec2 hi = glm::min(a.position + a.size, b.position + b.size);
    // Spans 0..10 and 15..20 give lo 15 and hi 10; the -5 is clamped to a zero size.
    return {lo, glm::max(hi - lo, Vec2(0.f))};
}

RectTransform& EnsureRect(SceneObject& o) {
    if (auto* r = o.GetComponent<RectTransform>()) return *r;
    return *o.AddComponent<RectTransform>();
}

}  // namespace ui
}  // namespace gulch
