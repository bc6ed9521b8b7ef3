#pragma once
// OnScreenJoystick: the joystick as a scene object. Its fields are the stick's
// look and feel; while its object is hidden (inactive) or the component is
// disabled, the player cannot steer at all, with any device: the game hides
// the joystick to freeze the player (at a result, during a cut scene). A scene
// without one steers as always.
#include "platform/scene/component.h"

namespace gulch {

class InputSystem;

class OnScreenJoystick : public Behaviour {
    GULCH_OBJECT(OnScreenJoystick, Behaviour)
public:
    // Stick radius as a fraction of the screen's shorter side.
    float radiusFraction = 0.08f;
    // Deflections below this fraction of the radius read as zero.
    float deadZone = 0.15f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    InputSystem* system_ = nullptr;
    bool shown_ = false;
};

}  // namespace gulch
