/*
 * Derives the visual state from the interactable flag, activity, canvas groups and the pressed
 * flag, and applies the matching tint to a graphic. Handlers change the flags first and then call
 * RefreshState(), which recomputes the state rather than storing it.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"

namespace gulch {

GULCH_DEFINE(Selectable) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Op("SetInteractable", &Selectable::SetInteractable);
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && ui::GroupsAllowInteraction(GetSceneObject());
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    // Dropping the press keeps the element from showing as pressed when it is made interactable
    // again.
    if (!on) pressed_ = false;
    RefreshState();
}

SelectionState Selectable::State() const {
    // Disabled wins over a press still in progress.
    if (!IsInteractable()) return SelectionState::Disabled;
    return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::RefreshState() {
    Graphic* g = targetGraphic.Get();
    if (!g) g = ui::Find<Graphic>(GetSceneObject());
    if (!g) return;
    switch (State()) {
        case SelectionState::Normal: g->SetStateTint(normalColor); break;
        case SelectionState::Pressed: g->SetStateTint(pressedColor); break;
        case SelectionState::Disabled: g->SetStateTint(disabledColor); break;
    }
}

void Selectable::Awake() {
    ui::EnsureRect(GetSceneObject());
    RefreshState();
}

void Selectable::OnDisable() {
    pressed_ = false;
    RefreshState();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    RefreshState();
}

// Not gated by IsInteractable(), so a press also ends when a canvas group blocked the element
// meanwhile.
void Selectable::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    RefreshState();
}

}  // namespace gulch
