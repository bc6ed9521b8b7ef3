#pragma once
// Button: calls its onClick list when tapped. Toggle: an on/off switch.
#include "platform/scene/callback_list.h"
#include "platform/ui/selectable.h"

namespace gulch {

class Button : public Selectable {
    GULCH_OBJECT(Button, Selectable)
public:
    CallbackList onClick;

    // Invokes onClick when interactable (what a tap does); false otherwise.
    bool Press();
    void OnPointerClick(const PointerEvent&) override;
};

class Toggle : public Selectable {
    GULCH_OBJECT(Toggle, Selectable)
public:
    bool isOn = true;
    // Shown while on (the check mark).
    Ref<Graphic> graphic;
    // Called with the new state.
    TypedCallbackList<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    // Notifies when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEvent&) override;
    void Sync() override;
    void Awake() override;

private:
    void UpdateGraphic();
    bool lastNotified_ = true;
};

namespace ui {
// The scenario runner's tap: clicks `button` when it is interactable and
// active (no hit test). Returns whether onClick ran.
bool Click(Button& button);
}  // namespace ui

}  // namespace gulch
