/*
 * Reports a scene object's existence and visibility to the input system as two counts, which
 * decide whether the player can steer. shown_ and system_ make sure that each report is taken back
 * once.
 */
#include "platform/input/on_screen_joystick.h"

#include "platform/input/input_system.h"

namespace gulch {

GULCH_DEFINE(OnScreenJoystick) {
    t.Field("radiusFraction", &OnScreenJoystick::radiusFraction);
    t.Field("deadZone", &OnScreenJoystick::deadZone);
}

void OnScreenJoystick::Awake() {
    Engine* e = Engine::Current();
    system_ = e ? e->GetSystem<InputSystem>() : nullptr;
    if (system_) system_->JoystickObjectCreated();
}

void OnScreenJoystick::OnEnable() {
    if (!system_ || shown_) return;
    shown_ = true;
    system_->JoystickObjectShown(true);
    // Copied only on enabling, so later changes to the fields wait for the next enable.
    system_->Joystick().Stick().SetSettings({radiusFraction, deadZone});
}

void OnScreenJoystick::OnDisable() {
    if (!system_ || !shown_) return;
    shown_ = false;
    system_->JoystickObjectShown(false);
}

void OnScreenJoystick::OnDestroy() {
    if (!system_) return;
    // Takes back the shown count if the object is still shown; otherwise it does nothing.
    OnDisable();
    system_->JoystickObjectDestroyed();
    system_ = nullptr;
}

}  // namespace gulch
