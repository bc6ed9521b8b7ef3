#include "player/player_controller.h"

#include "frame/constants.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/engine.h"

#include <cmath>

namespace gulch {

GULCH_DEFINE(PlayerController) {
    t.Field("moveSpeed", &PlayerController::moveSpeed);
    t.Field("turnSmoothTime", &PlayerController::turnSmoothTime);
    t.Field("speedSmoothTime", &PlayerController::speedSmoothTime);
    t.Field("_input", &PlayerController::_input);
    t.Field("_inputDir", &PlayerController::_inputDir);
    t.Field("_turnSmoothVelocity", &PlayerController::_turnSmoothVelocity);
    t.Field("_speedSmoothVelocity", &PlayerController::_speedSmoothVelocity);
    t.Field("_currentSpeed", &PlayerController::_currentSpeed);
    t.Field("_rb", &PlayerController::_rb);
    t.Field("isTween", &PlayerController::isTween);
    t.Field("happyEmoji", &PlayerController::happyEmoji);
    t.Field("_Tutorial", &PlayerController::_Tutorial);
}

void PlayerController::Awake() {
    CachedAnimator::Awake();
    _rb = GetComponent<Rigidbody>();
}

float PlayerController::Heading() const { return CachedTransform->EulerAngles().y; }

void PlayerController::Update() {
    const float dt = Engine::Get().GetTime().DeltaTime();
    // 1. Inputs. Any deflection gives full speed: only the direction counts.
    _input = isTween ? Vec2(0.f) : Vec2(Input::GetAxis(Axis::Horizontal), Input::GetAxis(Axis::Vertical));
    float length = glm::length(_input);
    _inputDir = length > 0.00001f ? _input / length : Vec2(0.f);

    // 2. Turn along the shorter arc towards the stick (0 deg = +z, 90 deg = +x).
    if (glm::dot(_inputDir, _inputDir) >= 0.00001f * 0.00001f) {
        float target = std::atan2(_inputDir.x, _inputDir.y) * kRad2Deg;
        float heading = SmoothDampAngle(Heading(), target, _turnSmoothVelocity, turnSmoothTime, dt);
        CachedTransform->SetEulerAngles({0.f, heading, 0.f});
    }

    // 3. The movement animation follows the stick, damped.
    PlayAnim(AnimatorParams::Movement, glm::length(_inputDir), speedSmoothTime, dt);
}

void PlayerController::FixedUpdate() {
    const float dt = Engine::Get().GetTime().DeltaTime();
    _currentSpeed = SmoothDamp(_currentSpeed, moveSpeed.Value() * glm::length(_inputDir), _speedSmoothVelocity,
                               speedSmoothTime, dt);
    if (Rigidbody* rb = _rb.Get()) {
        // Forward is where the cowboy faces, not where the stick points; gravity
        // is the vertical speed itself every step, never accumulated.
        Vec3 forward = CachedTransform->Forward();
        rb->SetVelocity({forward.x * _currentSpeed, Physics::Gravity().y, forward.z * _currentSpeed});
    }
}

}  // namespace gulch
