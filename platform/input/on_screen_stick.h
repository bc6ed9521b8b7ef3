#pragma once
// Floating on-screen stick driven by pointer (touch or mouse) events in screen
// pixels, origin top-left, y growing downward. The stick appears where a pointer
// goes down and that pointer owns it until it goes up; other pointers are ignored
// meanwhile. Presses the UI takes are simply not forwarded by the window layer.
#include "platform/core/math.h"

namespace gulch::input {

class OnScreenStick {
public:
    struct Settings {
        float radiusFraction = 0.08f;  // stick radius as a fraction of the screen's shorter side
        float deadZone = 0.15f;        // deflections below this fraction of the radius read as zero
    };

    // What a renderer needs to draw the stick, in screen pixels.
    struct Visual {
        bool visible = false;
        Vec2 center{0};
        Vec2 knob{0};
        float radius = 0;
    };

    OnScreenStick();
    explicit OnScreenStick(const Settings& settings);

    // The look and feel a scene's joystick object sets (its radius and dead zone).
    void SetSettings(const Settings& settings);
    const Settings& GetSettings() const { return settings_; }

    // Screen size in pixels; the radius scales with it. Non-positive sizes are ignored.
    void SetScreenSize(float width, float height);
    float Radius() const;

    // A pointer went down at (x, y): if no pointer owns the stick, this one does and the stick centres there.
    void PointerDown(int id, float x, float y);
    // The owning pointer moved: the knob follows, clamped to the radius. Other pointers: ignored.
    void PointerMove(int id, float x, float y);
    // The owning pointer went up: the stick hides and reads zero. Other pointers: ignored.
    void PointerUp(int id);
    // Drops any press (focus lost, UI took over).
    void Cancel();

    // Deflection in -1..1 per axis, length <= 1, y up; zero inside the dead zone or when released.
    Vec2 Value() const;
    Visual GetVisual() const;
    bool Held() const { return owner_ >= 0; }

private:
    Settings settings_;
    Vec2 screen_{1280, 720};
    int owner_ = -1;
    Vec2 center_{0};
    Vec2 offset_{0};  // knob minus centre, already clamped, screen axes
};

}  // namespace gulch::input
