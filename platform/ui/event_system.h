#pragma once
// EventSystem: routes screen pointers (touches, the mouse) to the UI. The
// window layer or the scenario runner feeds it pixels with a bottom-left
// origin. A pointer pressed on a UI element that takes pointers belongs to the
// UI until it is released: the joystick must not see it (PointerDown says so).
//
// Hit testing walks the canvases from the top (highest sortingOrder, overlays
// above world-space canvases; within a canvas later siblings and children
// above their parents), skipping inactive objects, disabled graphics and
// graphics that are not raycast targets, graphics under a canvas group that
// does not block raycasts, and points outside an enclosing RectMask2D. The
// topmost graphic hit takes the pointer; the nearest pointer handler above it
// gets the press, and a click is a press and release on the same handler
// without a drag. Moving a pressed pointer farther than dragThreshold pixels
// hands it to the nearest handler that takes drags (a scroll view), which
// cancels the press.
#include "platform/scene/engine_system.h"
#include "platform/ui/selectable.h"

#include <array>

namespace gulch {
class Engine;
}

namespace gulch::ui {

// The topmost graphic under a screen point that takes pointers, or nullptr.
Graphic* Raycast(Vec2 screen);

class EventSystem final : public EngineSystem {
public:
    static constexpr int kMaxPointers = 10;
    float dragThreshold = 10.f;  // pixels

    // Returns true when the UI took the pointer.
    bool PointerDown(int id, float x, float y);
    // Returns true while the pointer belongs to the UI.
    bool PointerMove(int id, float x, float y);
    // Returns true when the pointer belonged to the UI.
    bool PointerUp(int id, float x, float y);
    // Forgets a pointer without a click (focus lost, touch cancelled).
    void PointerCancel(int id);
    // Whether a pressed pointer belongs to the UI.
    bool IsPointerTaken(int id) const;
    // Whether a UI element that takes pointers lies under the point.
    bool IsPointerOverUI(float x, float y) const { return Raycast({x, y}) != nullptr; }

    void OnSceneUnload(Engine&) override;

private:
    struct Pointer {
        int id = -1;
        bool down = false;
        bool dragging = false;
        Vec2 pressPosition{0.f};
        Vec2 last{0.f};
        Ref<Behaviour> press;  // a PointerHandler
        Ref<Behaviour> drag;   // a PointerHandler that takes drags
    };
    Pointer* Find(int id);
    const Pointer* Find(int id) const;
    std::array<Pointer, kMaxPointers> pointers_{};
};

// Adds the UI's engine systems (event system, layout pass) to `engine` unless
// present; returns the event system.
EventSystem& Install(Engine& engine);

}  // namespace gulch::ui
