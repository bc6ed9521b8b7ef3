#pragma once
// Button: calls its onClick list when tapped. Toggle: an on/off switch.
#include "platform/scene/callback_list.h"
#include "platform/ui/selectable.h"

#include <functional>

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
// Called with every interactable button or toggle a pointer taps, before it acts (its path is
// still the one tapped, even when its action hides or destroys it): input recordings hear taps
// here. An empty function stops it.
void SetTapObserver(std::function<void(Selectable&)> observer);
// A tap as a finger makes it, without a hit test: a button presses, a toggle flips. False when
// the element is not interactable or takes no taps.
bool Tap(Selectable& element);
}  // namespace ui

}  // namespace gulch
