#pragma once
// Pointer handling shared by the interactive elements, and Selectable, the
// base of Button, Toggle, Slider and InputField: an interactable switch and the
// colour tint of its target graphic for each state.
#include "platform/ui/graphic.h"

namespace gulch {

// One pointer event, in screen pixels (bottom-left origin).
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0.f};
    Vec2 pressPosition{0.f};
    Vec2 delta{0.f};  // since the previous event of this pointer
};

// Implemented by components that react to pointers; the event system finds
// the nearest one above the graphic that was hit.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Down and up on the same element, without a drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}
    // Whether a drag that starts on this element goes to it.
    virtual bool HandlesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

enum class SelectionState : std::uint8_t { Normal, Pressed, Disabled };

class Selectable : public Behaviour, public PointerHandler {
    GULCH_OBJECT(Selectable, Behaviour)
public:
    bool interactable = true;
    // Tinted by state; empty means the graphic on the same object.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Its own flag, enabled and active, and every canvas group above allowing it.
    bool IsInteractable() const;
    void SetInteractable(bool on);
    bool IsPressed() const { return pressed_; }
    SelectionState State() const;
    // Re-applies the state tint (the layout pass calls it every frame).
    void RefreshState();
    // Brings values written directly into fields (scene data, the scenario
    // runner's `set`) in line: clamps, updates visuals, notifies. The layout pass calls it.
    virtual void Sync() { RefreshState(); }

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;

protected:
    bool pressed_ = false;
};

}  // namespace gulch
