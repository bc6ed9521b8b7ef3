/*
 * Maps a value to anchors of the fill and handle, and pointer positions back to a value. Code,
 * pointer and layout-pass changes meet in Set(), which constrains the value, updates the visuals
 * and then decides whether to notify. lastNotified_ holds the value listeners are taken to know,
 * which is how writes made directly to the field are noticed.
 */
#include "platform/ui/slider.h"

#include "platform/ui/projection.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(Slider) {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("value", &Slider::value);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("direction", &Slider::direction);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Op("SetValue", &Slider::SetValue);
    t.Op("SetNormalizedValue", &Slider::SetNormalizedValue);
}

namespace {
int Axis(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
void PlaceAnchors(RectTransform& rt, Vec2 min, Vec2 max) {
    // Moving the anchors re-positions the transform; skip it when nothing changes.
    if (rt.anchorMin != min || rt.anchorMax != max) rt.SetAnchors(min, max);
}
}  // namespace

float Slider::Constrain(float v) const {
    // The limits may be given in either order; std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
    // Avoids 0 / 0 for an empty range. Reversed limits work: from 10 to 0, value 7.5 gives -2.5 /
    // -10 = 0.25.
    if (maxValue == minValue) return 0.f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    value = Constrain(v);
    UpdateVisuals();
    if (!notify) {
        // A silent change counts as known; otherwise the next Sync() would report it.
        lastNotified_ = value;
        return;
    }
    // Compared with the last notified value, not the previous field: if 0.7 was written directly
    // over 0.3, `value` already matches but listeners have yet to hear of it.
    if (value == lastNotified_) return;
    // Stored before the call, so a listener that sets the same value again does not start another
    // round.
    lastNotified_ = value;
    onValueChanged.Invoke(ArgFromValue(value));
}

void Slider::Awake() {
    Selectable::Awake();
    value = Constrain(value);
    lastNotified_ = value;
    UpdateVisuals();
}

void Slider::Sync() {
    Set(value, true);
    RefreshState();
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    int axis = Axis(direction);
    bool reversed = Reversed(direction);
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 min(0.f), max(1.f);
        // A filled image shows the value by its fill amount over the whole area, so a picture
        // is revealed rather than squeezed; any other fill is stretched to the value.
        auto* img = fill->GetComponent<Image>();
        if (img && img->type == ImageType::Filled) img->SetFillAmount(n);
        else if (reversed) min[axis] = 1.f - n;
        else max[axis] = n;
        PlaceAnchors(*fill, min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 min(0.f), max(1.f);
        // Equal anchors pin the handle to one point along the axis, while on the other axis it
        // spans the parent.
        min[axis] = max[axis] = reversed ? 1.f - n : n;
        PlaceAnchors(*handle, min, max);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // The fill's parent is the area the value spans; without a fill, the slider itself.
    RectTransform* area = nullptr;
    if (RectTransform* fill = fillRect.Get()) area = fill->ParentRect();
    if (!area) area = GetComponent<RectTransform>();
    Vec2 local;
    if (!area || !ui::ScreenToLocalPoint(*area, screen, local)) return;
    layout::Rect r = area->LocalRect();
    int axis = Axis(direction);
    if (r.size[axis] <= 0) return;
    // In an area from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    // Positions beyond the ends are clamped by SetNormalizedValue().
    float t = (local[axis] - r.position[axis]) / r.size[axis];
    SetNormalizedValue(Reversed(direction) ? 1.f - t : t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace gulch
