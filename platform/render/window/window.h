#pragma once
// The desktop window: an SDL2 window with a GL 3.3 context (GLES 3.0 when 3.3
// cannot be made) that runs the engine until the player quits.
//
// Each frame: pointer presses go to the UI first and to the on-screen stick
// only when the UI did not take them; WASD and the arrow keys drive the
// keyboard stick and a game controller's left stick the gamepad stick; Escape
// or the controller's start button opens the pause menu (time stops while it
// is open). Losing focus or minimising sends an application pause, getting it
// back un-pauses; closing the window sends the application quit. The engine
// steps with the measured frame time (at most 0.1 s), then the frame is shown.
//
// RunWindowed installs the render system (drawing into the window), the input
// system and, when the audio module is built, the audio system on the SDL
// device; do not install another render system on the same engine.
#include <functional>
#include <string>

namespace gulch {

class Engine;

struct WindowOptions {
    int width = 540, height = 960;  // points; portrait like a phone
    std::string title = "Gulch";
    bool vsync = true;
    bool gles = false;            // ask for GLES 3.0 straight away
    int frameLimit = 0;           // stop after this many frames; 0 runs until quit
    std::string screenshotOnExit; // PNG of the last frame, written before the window closes
    bool audio = true;            // open the SDL audio device
    // Called once the window, renderer and systems exist, before the first frame.
    std::function<void(Engine&)> onStart;
    // Keys the window does not use itself, when pressed, by SDL's key name ("F3", "Tab").
    std::function<void(const std::string& key)> onKey;
    // The pause menu's Settings: true when the game showed its own settings page (the menu
    // then closes); unset or false shows the menu's "not available" note.
    std::function<bool()> onSettings;
};

// Runs the engine in a window until quit or the frame limit. Returns 0 on a
// normal exit, 1 when no window or context could be made (one error line), 2
// when the screenshot on exit could not be written.
int RunWindowed(Engine& engine, const WindowOptions& options = {});

}  // namespace gulch
