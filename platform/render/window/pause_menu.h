#pragma once
// The window's pause menu: a dimmed screen with Resume, Settings and Quit
// buttons. Layout and hit testing are plain math on the target size (pixels,
// bottom-left origin), so they are the same for drawing and for pointers.
#include "platform/render/renderer.h"

#include <array>

namespace gulch::window {

class PauseMenu {
public:
    enum class Action { None, Resume, Settings, Quit };
    static constexpr int kButtons = 3;

    bool IsOpen() const { return open_; }
    void Open();
    void Close() { open_ = false; }

    // The buttons' rectangles for a target of `size` pixels, top to bottom.
    static std::array<render::Rect, kButtons> Layout(Vec2 size);
    // The button under a point (pixels, bottom-left origin), None when none.
    static Action HitTest(Vec2 size, Vec2 point);
    static Action ActionAt(int index);

    // Keyboard and gamepad navigation: moves the highlight (wrapping) and
    // returns the highlighted button's action.
    void MoveSelection(int delta);
    Action Selected() const { return ActionAt(selected_); }
    // The settings page is not written yet: choosing it shows a note.
    void ShowSettingsNote() { settingsNote_ = true; }

    void Draw(render::Renderer& renderer, render::FontId font, Vec2 size) const;

private:
    bool open_ = false;
    int selected_ = 0;
    bool settingsNote_ = false;
};

}  // namespace gulch::window
