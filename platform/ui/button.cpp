/*
 * Turns clicks into onClick and onValueChanged events. Pointer clicks tell the tap observer first
 * and then act; ui::Click and ui::Tap act without telling it. A toggle keeps the last announced
 * value in lastNotified_, so listeners hear changes rather than every write.
 */
#include "platform/ui/button.h"

namespace gulch {

GULCH_DEFINE(Button) {
    t.Field("onClick", &Button::onClick);
    t.Op("Press", &Button::Press);
}

GULCH_DEFINE(Toggle) {
    t.Field("isOn", &Toggle::isOn);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Op("SetIsOn", &Toggle::SetIsOn);
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

namespace {
std::function<void(Selectable&)>& TapObserver() {
    static std::function<void(Selectable&)> observer;
    return observer;
}
void NotifyTap(Selectable& s) {
    if (s.IsInteractable() && TapObserver()) TapObserver()(s);
}
}  // namespace

void Button::OnPointerClick(const PointerEvent&) {
    NotifyTap(*this);
    Press();
}

void Toggle::Awake() {
    Selectable::Awake();
    // The starting value counts as announced, so a later Sync stays silent unless isOn has
    // changed.
    lastNotified_ = isOn;
    UpdateGraphic();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    lastNotified_ = on;
    UpdateGraphic();
}

void Toggle::SetIsOn(bool on) {
    isOn = on;
    UpdateGraphic();
    if (on == lastNotified_) return;
    // Set before Invoke, so a listener that calls SetIsOn with the same value returns above
    // instead of recursing.
    lastNotified_ = on;
    onValueChanged.Invoke(ArgFromValue(on));
}

void Toggle::OnPointerClick(const PointerEvent&) {
    NotifyTap(*this);
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Sync() {
    // Catches direct writes to isOn: with lastNotified_ false and isOn written true, this invokes
    // onValueChanged once.
    SetIsOn(isOn);
    RefreshState();
}

void Toggle::UpdateGraphic() {
    Graphic* g = graphic.Get();
    if (g && g->IsEnabled() != isOn) g->SetEnabled(isOn);
}

namespace ui {
bool Click(Button& button) { return button.Press(); }
void SetTapObserver(std::function<void(Selectable&)> observer) { TapObserver() = std::move(observer); }
bool Tap(Selectable& element) {
    if (!element.IsInteractable()) return false;
    if (auto* b = dynamic_cast<Button*>(&element)) return b->Press();
    if (auto* t = dynamic_cast<Toggle*>(&element)) {
        t->SetIsOn(!t->isOn);
        return true;
    }
    return false;
}
}  // namespace ui

}  // namespace gulch
