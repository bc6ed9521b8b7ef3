#pragma once
// The desktop window: an SDL2 window with a GL 3.3 context (GLES 3.0 when 3.3
// cannot be made) that runs the engine until the player quits.
//
// Each frame: pointer presses go to the UI first and to the on-screen stick
// only when the UI did not take them; WASD and the arrow keys drive the
// keyboard stick and a game controller's left stick the gamepad stick; Escape
// or the controller's start button opens the pause menu (time stops while it
// is open). Losing focus or minimising pauses the game: the application-pause
// notice goes out and the engine stops stepping (time stands still, the still
// frame is repainted) until focus comes back, which sends the resume; leaving the loop (closing the window, Quit in the menu, the
// frame or time limit) sends the application pause, if the game is not paused
// already, then the application quit, so whatever is saved on pause is saved
// on close. The engine steps with the measured frame time (at most 0.1 s),
// then the frame is shown.
//
// With no display SDL falls back to its offscreen (or dummy) video driver and
// the window would run where nobody can see it: that is refused (exit 1)
// unless SDL_VIDEODRIVER asks for that driver by name.
//
// RunWindowed installs the render system (drawing into the window), the input
// system and, when the audio module is built, the audio system on the SDL
// device (an audio system installed before moves to the SDL device); do not
// install another render system on the same engine.
#include "platform/render/render_types.h"

#include <cstdint>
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
    double secondsLimit = 0;      // stop after this many real seconds; 0 runs until quit
    int multisamples = 4;         // anti-aliasing samples asked of the context; none where it has none
    std::string screenshotOnExit; // PNG of the last frame, written before the window closes
    bool audio = true;            // open the SDL audio device
    double loadMs = 0;            // what the caller spent before the window (making the game), for the start line
    // Runs on a worker thread while the window and its context are made (the game loads its
    // scene there); it must not use SDL or GL, nor the engine's render system. A non-empty
    // result is why the game cannot start: the run ends with it (exit 1, report->error) before
    // any system is installed. The window waits for it before it installs its systems.
    std::function<std::string()> whileOpening;
    // Called once the window, renderer and systems exist, before the first frame.
    std::function<void(Engine&)> onStart;
    // Keys the window does not use itself, when pressed, by SDL's key name ("F3", "Tab").
    std::function<void(const std::string& key)> onKey;
    // The pause menu's Settings: true when the game showed its own settings page (the menu
    // then closes); unset or false shows the menu's "not available" note.
    std::function<bool()> onSettings;
    // Keys and the gamepad on the game's own panels, while the pause menu is closed: up/down
    // (W/S, arrows, d-pad) move, Enter/Space/A press, Esc/B go back. Each returns true when an
    // open panel took the input; otherwise it goes on to the joystick or the pause menu.
    std::function<bool(int step)> onPanelMove;
    std::function<bool()> onPanelSubmit;
    std::function<bool()> onPanelBack;
    // Called before each frame steps, with the step the window measured (at most 0.1 s): it may
    // change it (a replay steps its recorded frames) and steer the joystick (a bot); false ends
    // the loop as closing the window does.
    std::function<bool(float& dt)> onFrame;
};

// Where the window's start went, in ms of real time, up to its first frame on screen.
struct WindowStartTimes {
    double videoMs = 0;                   // SDL's video subsystem, checked for a visible driver
    render::RendererStartTimes renderer;  // the window, its context and the renderer's own resources
    double openingMs = 0;                 // whileOpening's own time, alongside video and context
    double waitMs = 0;                    // what the window then waited for whileOpening to end
    double systemsMs = 0;                 // render, input, audio and UI systems, and the start hook
    double firstFrameMs = 0;              // the first frame: its step, its draw and its present
    double TotalMs() const {
        return videoMs + renderer.contextMs + renderer.shadersMs + renderer.resourcesMs + waitMs + systemsMs +
               firstFrameMs;
    }
};

// What a windowed run did, for --stats and for the caller's messages.
struct WindowReport {
    std::string error;          // why no window could be made (exit 1): one line
    int frames = 0;             // frames shown
    double seconds = 0;         // real time from the first frame's start to the last frame's end
    double meanFrameMs = 0;     // measured: the whole loop (events, step, draw, present) per frame
    double worstFrameMs = 0;
    int drawCalls = 0;          // of the last frame
    std::int64_t triangles = 0;
    int multisamples = 0;       // samples the context gave (0: no anti-aliasing)
    WindowStartTimes start;
};

// Runs the engine in a window until quit or a limit. Returns 0 on a normal
// exit, 1 when no window or context could be made, 2 when the screenshot on
// exit could not be written. Without a report the reason for 1 is logged;
// with one it is left in report->error for the caller to print.
int RunWindowed(Engine& engine, const WindowOptions& options = {}, WindowReport* report = nullptr);

}  // namespace gulch
