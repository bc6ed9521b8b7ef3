/*
 * Samples the joystick once per frame into axes_, which the static Input::GetAxis serves through
 * the current engine. Input::Joystick bypasses the sample, so a change made there shows in GetAxis
 * after the next BeginFrame.
 */
#include "platform/input/input_system.h"

#include "platform/core/log.h"

namespace gulch {
namespace {
InputSystem* Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

void InputSystem::BeginFrame(Engine&) {
    if (Steering()) {
        axes_ = joystick_.Axes();
        return;
    }
    axes_ = Vec2(0.f);
    // A press made while the joystick is hidden must not steer once it shows again.
    joystick_.Stick().Cancel();
}

float Input::GetAxis(std::string_view name) {
    InputSystem* s = Current();
    if (name == "Horizontal") return s ? s->Axes().x : 0.f;
    if (name == "Vertical") return s ? s->Axes().y : 0.f;
    // One flag serves all names, so only the first unknown one is logged.
    static bool warned = false;
    if (!warned) {
        warned = true;
        log::Warning("Input axis '{}' is not set up", name);
    }
    return 0.f;
}

input::Joystick& Input::Joystick() {
    if (InputSystem* s = Current()) return s->Joystick();
    // Static, so the returned reference stays valid; state set on it persists between calls.
    static input::Joystick detached;
    return detached;
}

namespace input {
InputSystem* Install(Engine& engine) {
    if (auto* existing = engine.GetSystem<InputSystem>()) return existing;
    return engine.AddSystem(std::make_unique<InputSystem>());
}
}  // namespace input

}  // namespace gulch
