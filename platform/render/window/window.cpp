/*
 * Runs the game in a window from opening to closing. RunWindowed makes the renderer while the
 * caller's preparation runs on a second thread, joins the two, installs the systems and then
 * repeats a loop of polling events, stepping the engine and presenting. WindowLoop receives the
 * events and routes them to the text field, pause menu, UI, caller's panels or joystick, and it
 * owns the paused state and the quit flag that the loop reads. The render system's overlay hook
 * refers to the WindowLoop, so it has to be cleared before RunWindowed returns.
 */
#include "platform/render/window/window.h"

#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/render/scene/render_system.h"
#include "platform/render/window/pause_menu.h"
#include "platform/scene/engine.h"

#if GULCH_WINDOW_HAS_AUDIO
#include "platform/audio/audio_scene_system.h"
#endif
#if GULCH_WINDOW_HAS_UI
#include "platform/render/window/text_entry.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#endif

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace gulch {

namespace {

using window::PauseMenu;

// Longest time step handed to the game: after a stall of 2.5 seconds the next step still advances
// by 0.1, so nothing leaps ahead.
constexpr float kMaxFrameSeconds = 0.1f;
constexpr int kPausedWaitMs = 100;  // how often a paused window repaints its still frame
constexpr int kMousePointer = 0;
// Starting above the mouse's id keeps a finger and the mouse from being taken for the same
// pointer.
constexpr int kFingerBase = 1;  // finger pointers are numbered from here

// Decides who gets an input event. Menu, UI and caller's panels come before the joystick, and
// whatever takes a press keeps it from those behind.
class WindowLoop {
public:
    WindowLoop(Engine& engine, RenderSystem& rs, input::Joystick& joystick, const WindowOptions& options)
        : engine_(engine), rs_(rs), joystick_(joystick), options_(options) {}

    bool quit = false;
    bool AppPaused() const { return appPaused_; }

    // Gives the stick and the UI the size in target pixels, the unit that pointer positions are
    // converted to. It has to run once before the loop as well as on each size change.
    void Resized() {
        const Vec2 px = rs_.GetRenderer().TargetSize();
        joystick_.Stick().SetScreenSize(px.x, px.y);
#if GULCH_WINDOW_HAS_UI
        ui::SetScreenSize(px.x, px.y);
#endif
    }

    void Handle(const SDL_Event& e) {
#if GULCH_WINDOW_HAS_UI
        // The focused field comes first, so that typing a "w" does not also steer and Escape ends
        // the edit instead of opening the menu.
        if (window::HandleTextEntry(e)) return;
#endif
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT: Window(e.window); break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID. Without
                // this test a finger would press twice, once as itself and once as the mouse.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Down(kMousePointer, FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Movement counts just while the left button is held, which makes the mouse behave
                // like a finger.
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    Move(kMousePointer, FromWindow(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Up(kMousePointer, FromWindow(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN: Down(Finger(e.tfinger), FromNormalized(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERMOTION: Move(Finger(e.tfinger), FromNormalized(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERUP: Up(Finger(e.tfinger), FromNormalized(e.tfinger.x, e.tfinger.y)); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: Key(e.key); break;
            case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
            case SDL_CONTROLLERAXISMOTION: Axis(); break;
            case SDL_CONTROLLERBUTTONDOWN: ControllerButton(e.cbutton.button); break;
            default: break;
        }
    }

    void CloseAll() {
        for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
        controllers_.clear();
    }

    void DrawMenu(render::Renderer& r, Vec2 size) { menu_.Draw(r, rs_.UiFont(), size); }

    // Leaving the loop: pause first (what is saved on pause is saved on close), then quit.
    void SendCloseNotices() {
        // SetPaused does nothing if the window is already paused, so closing a minimised window
        // does not send the pause notice twice.
        SetPaused(true);
        if (!engine_.IsQuitting()) engine_.SendApplicationQuit();
    }

private:
    // Pointer positions in target pixels, top-left origin (the on-screen stick's convention).
    Vec2 FromWindow(int x, int y) const {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        int ww = 1, wh = 1;
        if (w) SDL_GetWindowSize(w, &ww, &wh);
        const Vec2 px = rs_.GetRenderer().TargetSize();
        // SDL reports the mouse in window units, which differ from pixels on high-density
        // displays: with an 800 wide window and a 1600 wide target, x = 100 becomes 200. The max
        // guards against dividing by a zero size.
        return {x * px.x / std::max(ww, 1), y * px.y / std::max(wh, 1)};
    }
    Vec2 FromNormalized(float x, float y) const {
        const Vec2 px = rs_.GetRenderer().TargetSize();
        return {x * px.x, y * px.y};
    }
    // The menu and the UI count y from the bottom: in a 720 high target, y = 20 from the top
    // becomes 700.
    Vec2 BottomLeft(Vec2 topLeft) const { return {topLeft.x, rs_.GetRenderer().TargetSize().y - topLeft.y}; }
    // The low 16 bits of SDL's 64-bit finger id give pointer ids from 1 to 65536, which fit an int
    // and stay clear of the mouse's 0.
    static int Finger(const SDL_TouchFingerEvent& f) { return kFingerBase + static_cast<int>(f.fingerId & 0xFFFF); }

    void Down(int id, Vec2 p) {
        // An open menu takes the press even when it hits no button, so nothing behind it reacts.
        if (menu_.IsOpen()) {
            Choose(PauseMenu::HitTest(rs_.GetRenderer().TargetSize(), BottomLeft(p)));
            return;
        }
#if GULCH_WINDOW_HAS_UI
        const Vec2 b = BottomLeft(p);
        if (auto* events = engine_.GetSystem<ui::EventSystem>(); events && events->PointerDown(id, b.x, b.y)) return;
#endif
        joystick_.Stick().PointerDown(id, p.x, p.y);
    }
    void Move(int id, Vec2 p) {
#if GULCH_WINDOW_HAS_UI
        const Vec2 b = BottomLeft(p);
        if (auto* events = engine_.GetSystem<ui::EventSystem>(); events && events->PointerMove(id, b.x, b.y)) return;
#endif
        joystick_.Stick().PointerMove(id, p.x, p.y);
    }
    // Releases are not held back by an open menu, so a press begun before it opened can still end.
    void Up(int id, Vec2 p) {
#if GULCH_WINDOW_HAS_UI
        const Vec2 b = BottomLeft(p);
        if (auto* events = engine_.GetSystem<ui::EventSystem>(); events && events->PointerUp(id, b.x, b.y)) return;
#endif
        (void)p;
        joystick_.Stick().PointerUp(id);
    }

    void Key(const SDL_KeyboardEvent& k) {
        const bool down = k.type == SDL_KEYDOWN;
        switch (k.keysym.sym) {
            case SDLK_w: case SDLK_UP:
                // The menu moves on key repeats too. With it closed, a panel may take the press,
                // but the release still goes to the keyboard, so a key held from before cannot
                // stay down. Releases during the menu need no forwarding because ToggleMenu has
                // already let go of the devices.
                if (menu_.IsOpen()) { if (down) menu_.MoveSelection(-1); }
                else if (!(down && PanelMove(-1))) joystick_.Keyboard().SetKey(input::Key::Up, down);
                break;
            case SDLK_s: case SDLK_DOWN:
                if (menu_.IsOpen()) { if (down) menu_.MoveSelection(1); }
                else if (!(down && PanelMove(1))) joystick_.Keyboard().SetKey(input::Key::Down, down);
                break;
            case SDLK_a: case SDLK_LEFT: joystick_.Keyboard().SetKey(input::Key::Left, down); break;
            case SDLK_d: case SDLK_RIGHT: joystick_.Keyboard().SetKey(input::Key::Right, down); break;
            case SDLK_ESCAPE:
                // With the menu closed, a panel gets the first chance to go back, and the menu
                // opens if it declines. Repeats are ignored, or holding Escape would flicker the
                // menu open and shut.
                if (down && !k.repeat && !(!menu_.IsOpen() && options_.onPanelBack && options_.onPanelBack()))
                    ToggleMenu();
                break;
            case SDLK_RETURN: case SDLK_SPACE:
                if (down && !k.repeat) {
                    if (menu_.IsOpen()) Choose(menu_.Selected());
                    else if (options_.onPanelSubmit) options_.onPanelSubmit();
                }
                break;
            default:
                // Keys with a case above do not reach onKey, even when nothing acted on them.
                if (down && !k.repeat && !menu_.IsOpen() && options_.onKey) options_.onKey(SDL_GetKeyName(k.keysym.sym));
                break;
        }
    }

    void Window(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: SetPaused(false); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: Resized(); break;
            default: break;
        }
    }

    void SetPaused(bool paused) {
        // Minimising may bring both a minimised and a focus-lost event; this check makes the
        // engine hear of one pause.
        if (paused == appPaused_) return;
        appPaused_ = paused;
        // Held keys and presses would stick while the window cannot see their release.
        if (paused) joystick_.ReleaseDevices();
        engine_.SendApplicationPause(paused);
    }

    // SDL passes a device index when a controller is added but an instance id when one is removed,
    // which is why CloseController compares ids instead of using an index.
    void OpenController(int index) {
        if (!SDL_IsGameController(index)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
            controllers_.push_back(c);
            log::Info("Window: game controller '{}' connected", SDL_GameControllerName(c));
        }
    }
    void CloseController(SDL_JoystickID id) {
        std::erase_if(controllers_, [id](SDL_GameController* c) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != id) return false;
            SDL_GameControllerClose(c);
            return true;
        });
        // The stick's state is dropped once no controller is left; while another remains, it takes
        // over at the front of the list.
        if (controllers_.empty()) joystick_.Gamepad().Disconnect();
    }
    void Axis() {
        if (controllers_.empty()) return;
        // The first controller in the list steers, whichever one sent the event. Both axes are
        // read afresh, as an event carries just one of them.
        SDL_GameController* c = controllers_.front();
        joystick_.Gamepad().SetRaw(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                   SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    }
    void ControllerButton(std::uint8_t button) {
        // Start comes before the check for an open menu, so it both opens and closes it.
        if (button == SDL_CONTROLLER_BUTTON_START) return ToggleMenu();
        if (!menu_.IsOpen()) {
            if (button == SDL_CONTROLLER_BUTTON_DPAD_UP) PanelMove(-1);
            else if (button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) PanelMove(1);
            else if (button == SDL_CONTROLLER_BUTTON_A && options_.onPanelSubmit) options_.onPanelSubmit();
            else if (button == SDL_CONTROLLER_BUTTON_B && options_.onPanelBack) options_.onPanelBack();
            return;
        }
        if (button == SDL_CONTROLLER_BUTTON_DPAD_UP) menu_.MoveSelection(-1);
        else if (button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) menu_.MoveSelection(1);
        else if (button == SDL_CONTROLLER_BUTTON_A) Choose(menu_.Selected());
        else if (button == SDL_CONTROLLER_BUTTON_B) ToggleMenu();
    }

    // True when a panel took the step; with no handler set, the key remains free for steering.
    bool PanelMove(int step) { return options_.onPanelMove && options_.onPanelMove(step); }

    // The one place that opens and closes the menu, which keeps the saved time scale paired with
    // the menu's state. A game running at 0.5 is set to 0 while the menu is open and gets 0.5
    // back, not 1.
    void ToggleMenu() {
        Time& t = engine_.GetTime();
        if (menu_.IsOpen()) {
            menu_.Close();
            t.timeScale = savedTimeScale_;
        } else {
            menu_.Open();
            savedTimeScale_ = t.timeScale;
            t.timeScale = 0;
            // Lets go of held keys and presses, since their releases may go to the menu instead of
            // the joystick.
            joystick_.ReleaseDevices();
        }
    }
    // Called just while the menu is open, so ToggleMenu here closes it and restores the time
    // scale.
    void Choose(PauseMenu::Action a) {
        switch (a) {
            case PauseMenu::Action::Resume: ToggleMenu(); break;
            case PauseMenu::Action::Settings:
                // A handler that returns true has taken over the settings, so the menu closes;
                // otherwise it stays open and shows its note.
                if (options_.onSettings && options_.onSettings()) ToggleMenu();
                else menu_.ShowSettingsNote();
                break;
            case PauseMenu::Action::Quit: quit = true; break;
            case PauseMenu::Action::None: break;
        }
    }

    Engine& engine_;
    RenderSystem& rs_;
    input::Joystick& joystick_;
    // Held by reference, so the options must outlive the loop.
    const WindowOptions& options_;
    PauseMenu menu_;
    std::vector<SDL_GameController*> controllers_;
    float savedTimeScale_ = 1.f;
    bool appPaused_ = false;
};

// SDL settles on its offscreen (or dummy) driver when it finds no display; a
// window there shows nothing to anyone. Allowed only when asked for by name.
// The video subsystem stays initialised for the window (the caller quits it once
// the renderer holds its own reference), so the display is opened once, not twice.
bool InvisibleVideoDriver(std::string& error, bool& holdingVideo) {
    holdingVideo = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;  // the renderer reports why
    holdingVideo = true;
    const char* name = SDL_GetCurrentVideoDriver();
    const std::string driver = name ? name : "";
    if (driver != "offscreen" && driver != "dummy") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // The variable may list several drivers, so finding the name anywhere in it counts as asking:
    // "x11,dummy" allows dummy.
    if (asked && std::string_view(asked).find(driver) != std::string_view::npos) return false;
    error = "no display to open a window on (SDL fell back to its " + driver +
            " video driver); run with --headless to play without a window";
    return true;
}

// Tries desktop GL first unless GLES was asked for, then GLES. A failure of the first is logged as
// a warning, and why is filled in when the last attempt fails too.
std::unique_ptr<render::Renderer> MakeWindowRenderer(const WindowOptions& o, std::string& why) {
    render::RendererConfig config;
    config.surface = render::Surface::Window;
    config.width = o.width;
    config.height = o.height;
    config.title = o.title;
    config.vsync = o.vsync;
    config.multisamples = o.multisamples;
    std::string error;
    if (!o.gles) {
        config.api = render::GraphicsApi::GL33;
        if (auto r = render::Renderer::Create(config, &error)) return r;
        log::Warning("Window: no GL 3.3 context ({}), trying GLES 3.0", error);
    }
    config.api = render::GraphicsApi::GLES30;
    auto r = render::Renderer::Create(config, &error);
    if (!r) why = "no window could be made (" + error + "); run with --headless to play without a window";
    return r;
}

}  // namespace

// Returns 0 for a normal end, 1 when the start failed and 2 when the closing screenshot could not
// be saved. With a report given, a failure's reason is stored there without being logged.
int RunWindowed(Engine& engine, const WindowOptions& options, WindowReport* report) {
    WindowReport local;
    WindowReport& out = report ? *report : local;
    out = {};
    auto fail = [&](std::string why) {
        if (!report) log::Error("Window: {}", why);
        out.error = std::move(why);
        return 1;
    };
    if (engine.GetSystem<RenderSystem>()) return fail("the engine already has a render system");
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t stage = SDL_GetPerformanceCounter();
    // Returns the time since the previous call and starts the next stage, so consecutive calls
    // split the start-up into parts that do not overlap.
    auto msSinceStage = [&] {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const double ms = static_cast<double>(now - stage) * 1000 / frequency;
        stage = now;
        return ms;
    };
    // The caller's preparation runs beside the window's making; it is over before anything else.
    std::string prepareError;
    std::thread preparer;
    if (options.whileOpening)
        preparer = std::thread([&] {
            const std::uint64_t begin = SDL_GetPerformanceCounter();
            // The worker writes prepareError and openingMs without a lock; this works because the
            // main thread leaves both alone until it has joined.
            prepareError = options.whileOpening();
            out.start.openingMs = static_cast<double>(SDL_GetPerformanceCounter() - begin) * 1000 / frequency;
        });
    // Destroying a std::thread that is still joinable ends the program. Declared after the thread,
    // this guard is destroyed first and joins it on an early return or exception.
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } joinOnEveryReturn{preparer};
    std::string why;
    bool videoUp = false;
    const bool invisible = InvisibleVideoDriver(why, videoUp);
    out.start.videoMs = msSinceStage();
    std::unique_ptr<render::Renderer> renderer;
    if (!invisible) renderer = MakeWindowRenderer(options, why);
    // The renderer's context keeps the subsystem up for as long as it needs it.
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The result is dropped because the renderer reports its own times; the call restarts the
    // stage so that waitMs covers the join alone.
    msSinceStage();
    if (preparer.joinable()) preparer.join();
    out.start.waitMs = msSinceStage();
    // When both failed, the preparation's error is the one reported.
    if (!prepareError.empty()) return fail(prepareError);
    if (!renderer) return fail(why);
    out.start.renderer = renderer->StartTimes();
    out.multisamples = renderer->Multisamples();
    log::Info("Window: {}, {}", renderer->Description(),
              out.multisamples > 0 ? fmt::format("{}x multisampling", out.multisamples) : std::string("no multisampling"));
    // A failure here is not fatal, as keyboard, mouse and touch work without controllers.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::Warning("Window: game controllers unavailable: {}", SDL_GetError());

    RenderSystem* rs = InstallRenderSystem(engine, std::move(renderer));
    InputSystem* in = input::Install(engine);
#if GULCH_WINDOW_HAS_AUDIO
    // One attempt at the SDL device, so a failure is reported once: on an audio
    // system installed before (on the null device, to load scenes) or on a new one.
    // The device and the sounds' samples are made on a worker thread while the first
    // frames are drawn; the null device keeps time until it is ready.
    audio::AudioSystem* audio = nullptr;
    if (options.audio) {
        audio = &audio::Install(engine, audio::Backend::Null)->Audio();
        audio->OpenDeviceInBackground();
    }
#endif
#if GULCH_WINDOW_HAS_UI
    ui::Install(engine);
#endif
    WindowLoop loop(engine, *rs, in->Joystick(), options);
    rs->SetStick(&in->Joystick().Stick());
    rs->SetOverlayHook([&loop](render::Renderer& r, Vec2 size) { loop.DrawMenu(r, size); });
    // Runs before onStart, so the caller's scene starts with the stick and the UI already sized.
    loop.Resized();
    if (options.onStart) options.onStart(engine);
    out.start.systemsMs = msSinceStage();

    int result = 0;
    const std::uint64_t first = SDL_GetPerformanceCounter();
    // last is the base of the time step, while frameStart measures from one present to the next.
    std::uint64_t last = first, frameStart = first;
    for (int frame = 0; !loop.quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) loop.Handle(e);
#if GULCH_WINDOW_HAS_UI
        window::SyncTextInput();  // a tap may have focused (or left) an input field
#endif
        if (loop.quit) break;
        if (loop.AppPaused()) {
            // The game is paused: time stands still and nothing steps. Wait for the
            // window to come back, repainting the still frame now and then.
            if (SDL_WaitEventTimeout(&e, kPausedWaitMs)) loop.Handle(e);
            // Checked again because the event just handled may have closed the window or brought
            // it back.
            if (!loop.quit && loop.AppPaused()) {
                rs->DrawFrame(engine);
                rs->GetRenderer().Present();
            }
            // Moving both marks forward keeps the wait out of the next time step and out of
            // worstFrameMs. The seconds limit still counts paused time, so a limited run ends even
            // when its window stays in the background.
            last = frameStart = SDL_GetPerformanceCounter();
            if (options.secondsLimit > 0 &&
                static_cast<double>(last - first) / frequency >= options.secondsLimit)
                break;
            continue;
        }
        const std::uint64_t now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        dt = std::clamp(dt, 0.f, kMaxFrameSeconds);
        // Runs before the step; returning false ends the loop without stepping or presenting this
        // frame.
        if (options.onFrame && !options.onFrame(dt)) break;
        engine.Step(dt);
        if (engine.IsQuitting()) break;
        ++frame;
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - first) / frequency;
        const bool lastFrame = (options.frameLimit > 0 && frame >= options.frameLimit) ||
                               (options.secondsLimit > 0 && elapsed >= options.secondsLimit);
        // Saved before Present, because swapping buffers may leave the back buffer's contents
        // undefined.
        if (lastFrame && !options.screenshotOnExit.empty() && !rs->GetRenderer().SavePng(options.screenshotOnExit))
            result = 2;
        rs->GetRenderer().Present();
        const std::uint64_t end = SDL_GetPerformanceCounter();
        out.worstFrameMs = std::max(out.worstFrameMs, static_cast<double>(end - frameStart) * 1000 / frequency);
        frameStart = end;
        // The old count is tested, so this block runs for the first presented frame alone, and
        // frames already includes it.
        if (out.frames++ == 0) {
            out.start.firstFrameMs = msSinceStage();
            const WindowStartTimes& t = out.start;
            log::Info("Window: first frame shown {:.0f} ms after start (game {:.0f}, video {:.0f}, context {:.0f}, "
                      "shaders {:.0f}, resources {:.0f}, scene {:.0f} alongside and {:.0f} more, systems {:.0f}, "
                      "first frame {:.0f} ms)",
                      options.loadMs + t.TotalMs(), options.loadMs, t.videoMs, t.renderer.contextMs,
                      t.renderer.shadersMs, t.renderer.resourcesMs, t.openingMs, t.waitMs, t.systemsMs,
                      t.firstFrameMs);
        }
        out.drawCalls = rs->LastStats().drawCalls;
        out.triangles = static_cast<std::int64_t>(rs->LastStats().triangles);
        if (lastFrame) break;
    }
    out.seconds = static_cast<double>(SDL_GetPerformanceCounter() - first) / frequency;
    // Averages over the whole loop: 30 frames in 0.6 seconds give 20 ms. A loop that ended before
    // its first frame reports 0 instead of dividing by zero.
    out.meanFrameMs = out.frames > 0 ? out.seconds * 1000 / out.frames : 0;
#if GULCH_WINDOW_HAS_AUDIO
    // A run shorter than the device's opening still ends with it open, or its failure told.
    if (audio) audio->FinishOpeningDevice();
#endif
    // Sent while the systems are still connected, before the hook and the stick are taken away.
    loop.SendCloseNotices();
    // The hook captured loop by reference and the engine outlives this function, so a later draw
    // would reach a destroyed object if it stayed set.
    rs->SetOverlayHook({});
    rs->SetStick(nullptr);
    loop.CloseAll();
    return result;
}

}  // namespace gulch
