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

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Toggle::Awake() {
    Selectable::Awake();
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
    lastNotified_ = on;
    onValueChanged.Invoke(ArgFromValue(on));
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Sync() {
    SetIsOn(isOn);
    RefreshState();
}

void Toggle::UpdateGraphic() {
    Graphic* g = graphic.Get();
    if (g && g->IsEnabled() != isOn) g->SetEnabled(isOn);
}

namespace ui {
bool Click(Button& button) { return button.Press(); }
}  // namespace ui

}  // namespace gulch
