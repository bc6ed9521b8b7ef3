// The window loop on SDL's offscreen video driver (no display needed).
#if __has_include("platform/render/window/window.h")
#include "scene_fixture.h"

#include "platform/input/input_system.h"
#include "platform/render/window/window.h"
#include "platform/audio/audio_scene_system.h"
#include "platform/core/log.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace gulch::test {
namespace {

// llvmpipe's JIT crashes in SDL window contexts under qemu-user; softpipe draws the same
// pictures there. Each test runs in a process of its own, before any GL driver is loaded.
[[maybe_unused]] const bool kSoftpipeUnderEmulation =
    std::getenv("GULCH_EMULATED") && setenv("GALLIUM_DRIVER", "softpipe", 0) == 0;

// Counts its own notices so that the test can compare them with the run: a frame limit of 3 must
// give three updates and a single quit.
class QuitProbe : public Behaviour {
    GULCH_OBJECT(QuitProbe, Behaviour)
public:
    int updates = 0, quits = 0;
    void Update() override { ++updates; }
    void OnApplicationQuit() override { ++quits; }
};
GULCH_DEFINE(QuitProbe) {}

// Runs a script step in each frame's update, so events pushed in one frame are
// seen by the window loop before the next.
class ScriptProbe : public Behaviour {
    GULCH_OBJECT(ScriptProbe, Behaviour)
public:
    // Must be set before the engine runs, because Update calls it without a check and an empty
    // std::function throws.
    std::function<void(int frame)> step;
    std::vector<int> pauses;  // 1 paused, 0 resumed
    // One string keeps the order across the three kinds of notice, so a single comparison catches
    // a missing, doubled or swapped one.
    std::string notices;      // "P" pause, "R" resume, "Q" quit, in order
    int frame = 0;
    // The counter goes up before the call, so the step sees 1 in the first update.
    void Update() override { step(++frame); }
    void OnApplicationPause(bool paused) override {
        pauses.push_back(paused ? 1 : 0);
        notices += paused ? "P" : "R";
    }
    void OnApplicationQuit() override { notices += "Q"; }
};
GULCH_DEFINE(ScriptProbe) {}

// The zeroed event leaves every field but the type and key symbol at 0, so the window loop sees
// neither a scancode nor a repeat. SDL_PushEvent copies the event into its queue, so the local may
// go out of scope.
void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
// Also called from a second thread in the focus test, which SDL_PushEvent allows. The window id in
// the event stays 0.
void PushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
}
void PushMouse(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The object named "ground" is what later tests rely on: one looks it up by that name, and others
// expect at least one draw call from it.
Engine& SmallScene(Engine& engine) {
    auto* cam = engine.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->GetTransform().SetPosition({0, 10, -10});
    cam->GetTransform().SetEulerAngles({40, 0, 0});
    engine.CreateObject("ground")->AddComponent<MeshRenderer>()->model = "ground";
    return engine;
}

TEST(Window, RunsTheFrameLimitThenQuitsAndWritesTheLastFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a display run may pick x11
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine engine;
    SmallScene(engine);
    auto* probe = engine.CreateObject("probe")->AddComponent<QuitProbe>();

    const auto shot = std::filesystem::temp_directory_path() / "gulch_window_exit.png";
    // A picture left by an earlier run would satisfy the existence check below even if this run
    // wrote none.
    std::filesystem::remove(shot);
    WindowOptions options;
    options.width = 90;
    options.height = 160;
    options.frameLimit = 3;
    options.screenshotOnExit = shot.string();
    options.audio = false;
    bool started = false;
    options.onStart = [&](Engine&) { started = true; };
    const int rc = RunWindowed(engine, options);
    // A return of 1 is taken to mean that no window could be made here, so the test is skipped
    // rather than failed.
    if (rc == 1) GTEST_SKIP() << "no SDL offscreen window here";
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(probe->quits, 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
    // The engine still holds the render system of the first run, so calling again with the same
    // engine must return 1 instead of installing another.
    EXPECT_EQ(RunWindowed(engine, options), 1) << "a second render system is refused";
}

// The script pushes input in one frame and reads its effect in a later one. Results are stored in
// locals and checked after the run, since the step itself runs inside the engine's update.
TEST(Window, RoutesKeysMenuFocusAndPointers) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    SmallScene(engine);
    auto* probe = engine.CreateObject("probe")->AddComponent<ScriptProbe>();
    // The starting values differ from the expected 1, 0 and 1, so a frame that never runs shows up
    // as a failure.
    float axisWithKey = 0, scaleInMenu = -1, scaleAfterMenu = -1;
    bool stickHeld = false;
    probe->step = [&](int frame) {
        switch (frame) {
            case 1: PushKey(SDLK_d, true); break;
            case 2:
                // The press from frame 1 is read here before the release is queued; the other way
                // round would still work within this frame, but the release must not reach the
                // loop before the read.
                axisWithKey = Input::GetAxis("Horizontal");
                PushKey(SDLK_d, false);
                // The first Escape opens the menu and sets the time scale to 0, the second closes
                // it and brings back 1. Updates go on at scale 0, otherwise frame 3 could not push
                // the second key.
                PushKey(SDLK_ESCAPE, true);
                break;
            case 3:
                scaleInMenu = engine.GetTime().timeScale;
                PushKey(SDLK_ESCAPE, true);
                break;
            case 4:
                scaleAfterMenu = engine.GetTime().timeScale;
                // Both in one frame: while paused no update runs to push the second.
                PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
                PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case 5: break;
            // The press lands in the middle of the 90 by 160 window, and the release has to wait
            // for the next frame, after the stick was read as held.
            case 6: PushMouse(true, 45, 80); break;
            case 7:
                stickHeld = Input::Joystick().Stick().Held();
                PushMouse(false, 45, 80);
                break;
            default: break;
        }
    };
    WindowOptions options;
    options.width = 90;
    options.height = 160;
    // One frame more than the last scripted one, so the release pushed in frame 7 still has a
    // frame after it.
    options.frameLimit = 8;
    options.audio = false;
    if (RunWindowed(engine, options) == 1) GTEST_SKIP() << "no SDL offscreen window here";
    EXPECT_EQ(axisWithKey, 1.f);
    EXPECT_EQ(scaleInMenu, 0.f);
    EXPECT_EQ(scaleAfterMenu, 1.f);
    EXPECT_EQ(probe->notices, "PRPQ") << "focus lost, regained; the end of the run pauses, then quits";
    EXPECT_TRUE(stickHeld);
}

TEST(Window, ClosingPausesThenQuitsOncePausedOrNot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    struct Case {
        const char* what;
        std::vector<SDL_WindowEventID> before;  // window events queued with the close, in order
        const char* notices;
    };
    const Case cases[] = {
        {"closed while playing", {}, "PQ"},
        {"closed while minimised", {SDL_WINDOWEVENT_MINIMIZED}, "PQ"},
        {"closed after coming back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, "PRPQ"},
    };
    for (const Case& c : cases) {
        // Each case needs its own engine, because an engine that has already run in a window is
        // refused a second time.
        Engine engine;
        SmallScene(engine);
        auto* probe = engine.CreateObject("probe")->AddComponent<ScriptProbe>();
        // The window events go into the queue ahead of the quit, so the loop meets them first. In
        // the minimised case the run is already paused when the quit arrives, and the expected
        // "PQ" rather than "PPQ" shows that the pause is not announced twice.
        probe->step = [&](int frame) {
            if (frame != 2) return;
            for (SDL_WindowEventID id : c.before) PushWindow(id);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        };
        WindowOptions options;
        options.width = 90;
        options.height = 160;
        // Far above the two frames expected, so a count of 2 can only come from the close and not
        // from the limit.
        options.frameLimit = 20;
        options.audio = false;
        WindowReport report;
        if (RunWindowed(engine, options, &report) == 1) GTEST_SKIP() << report.error;
        EXPECT_EQ(probe->notices, c.notices) << c.what;
        EXPECT_EQ(report.frames, 2) << c.what << ": the close ends the run";
    }
}

// Frame 2 loses the focus and frame 3 is the first after it returns. The gap between them is
// measured twice: on the steady clock, where it must be long, and on the engine's clock, where it
// must be short.
TEST(Window, LosingFocusStopsTimeUntilItComesBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    SmallScene(engine);
    auto* probe = engine.CreateObject("probe")->AddComponent<ScriptProbe>();
    std::thread back;
    std::chrono::steady_clock::time_point lostAt, nextFrameAt;
    float dtAfter = -1, timeAtLoss = -1, timeAfter = -1;
    probe->step = [&](int frame) {
        if (frame == 2) {
            timeAtLoss = static_cast<float>(engine.GetTime().time);
            lostAt = std::chrono::steady_clock::now();
            PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
            // The focus has to come back from another thread, since no update runs while the loop
            // is paused. The lambda captures nothing and touches only SDL's event queue.
            back = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
            });
        } else if (frame == 3) {
            nextFrameAt = std::chrono::steady_clock::now();
            dtAfter = engine.GetTime().deltaTime;
            timeAfter = static_cast<float>(engine.GetTime().time);
        }
    };
    WindowOptions options;
    options.width = 90;
    options.height = 160;
    options.frameLimit = 3;
    options.audio = false;
    WindowReport report;
    const int rc = RunWindowed(engine, options, &report);
    // Joined before any skip below can return from the test, because destroying a joinable
    // std::thread ends the process. It is not joinable if the run never got to frame 2.
    if (back.joinable()) back.join();
    if (rc == 1) GTEST_SKIP() << report.error;
    if (std::getenv("GULCH_EMULATED"))
        GTEST_SKIP() << "under an emulator every frame is longer than the step cap, so a handed-over pause cannot be told apart";
    // The helper sleeps for 400 ms, so 0.35 s leaves some slack while still far exceeding an
    // ordinary frame.
    EXPECT_GE(std::chrono::duration<double>(nextFrameAt - lostAt).count(), 0.35) << "no frame ran while paused";
    EXPECT_LT(dtAfter, 0.05f) << "the paused time is not handed to the next frame";
    // Engine time may move on by about one frame's step between the two readings; the 0.4 s pause
    // would break this bound.
    EXPECT_LT(timeAfter - timeAtLoss, 0.1f);
    EXPECT_EQ(probe->notices, "PRPQ");
}

TEST(Window, TimeLimitCountsRealSecondsAndReportsFrameFigures) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    SmallScene(engine);
    WindowOptions options;
    options.width = 90;
    options.height = 160;
    options.secondsLimit = 0.3;
    options.audio = false;
    WindowReport report;
    // Taken before the window opens, so the wall time covers the opening as well as the run and
    // must also reach the limit.
    const auto start = std::chrono::steady_clock::now();
    if (RunWindowed(engine, options, &report) == 1) GTEST_SKIP() << report.error;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(report.seconds, 0.3);
    EXPECT_GE(wall, 0.3);
    EXPECT_LT(report.seconds, 5.0);
    EXPECT_GT(report.frames, 0);
    // The mean must follow from the other two figures: 30 frames in 0.3 s, for example, would be
    // 10 ms each.
    EXPECT_NEAR(report.meanFrameMs, report.seconds * 1000 / report.frames, 1e-6);
    // The longest frame cannot be shorter than the mean; the factor leaves one percent for
    // rounding.
    EXPECT_GE(report.worstFrameMs, report.meanFrameMs * 0.99);
    EXPECT_GT(report.drawCalls, 0) << "the ground was drawn";
    EXPECT_GT(report.triangles, 0);
}

TEST(Window, AnAudioDeviceThatWillNotOpenIsReportedOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable. The old pointer is afterwards used only to tell whether the variable
    // was set.
    const std::string keep = oldDriver ? oldDriver : "";
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    for (bool installedBefore : {true, false}) {
        Engine engine;
        SmallScene(engine);
        // The game installs audio on the null device to load its scene; the window moves it.
        if (installedBefore) audio::Install(engine, audio::Backend::Null);
        // Audio is not switched off in these options, unlike in the other window runs, so the run
        // does try to open a device.
        WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.frameLimit = 1;
        // Capture starts after the install above, so only lines logged by the window run are
        // counted.
        LogCapture log;
        WindowReport report;
        if (RunWindowed(engine, options, &report) == 1) GTEST_SKIP() << report.error;
        EXPECT_EQ(log.Count("using the null device"), 1) << (installedBefore ? "installed before" : "installed by the window");
        auto* audio = engine.GetSystem<AudioSceneSystem>();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->Audio().ActiveBackend(), audio::Backend::Null) << "the game plays on, silent";
    }
    if (oldDriver) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

TEST(Window, MultisamplesWhereTheContextOffersThem) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (int asked : {4, 0}) {
        Engine engine;
        SmallScene(engine);
        WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.frameLimit = 1;
        options.audio = false;
        options.multisamples = asked;
        WindowReport report;
        if (RunWindowed(engine, options, &report) == 1) GTEST_SKIP() << report.error;
        if (asked == 0) EXPECT_EQ(report.multisamples, 0);
        else EXPECT_TRUE(report.multisamples == 0 || report.multisamples >= 2) << report.multisamples;
        EXPECT_EQ(report.frames, 1) << "a context without multisampling still runs";
    }
}

// A window's anti-aliased frame reaches the window itself (what is shown and what a screenshot
// reads): the column a quad's edge half covers is a blend with 4 samples and one side or the
// other without.
TEST(Window, AnAntiAliasedFrameIsResolvedIntoTheWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (int asked : {4, 0}) {
        render::RendererConfig config;
        config.surface = render::Surface::Window;
        config.width = 64;
        config.height = 64;
        config.vsync = false;
        config.multisamples = asked;
        std::string error;
        auto r = render::Renderer::Create(config, &error);
        if (!r) GTEST_SKIP() << error;
        const int w = static_cast<int>(r->TargetSize().x);
        // The checks read columns 8, 10 and 12 of a quad that ends at 30.5, so a target narrower
        // than this would cut the quad off.
        ASSERT_GE(w, 40);
        // Desktop GL anti-aliases through its own target; GLES asks the window surface for
        // samples, which the offscreen driver never offers; softpipe has no multisampled
        // framebuffers. Without samples the frame is drawn unblended.
        if (asked && !r->IsGles() && !kSoftpipeUnderEmulation) {
            EXPECT_GE(r->Multisamples(), 2);
        }
        if (!asked) {
            EXPECT_EQ(r->Multisamples(), 0);
        }
        // The expectation follows what the renderer reports, not what was asked, since a request
        // for 4 may end with none.
        const bool blends = r->Multisamples() >= 2;
        r->BeginFrame(render::Camera{});
        render::Quad q;
        // The quad spans 10.5 to 30.5 across and 4 to 60 down. Column 8 lies wholly outside it,
        // column 12 wholly inside, and the middle row 32 crosses it whichever way the rows are
        // ordered.
        q.rect = {10.5f, 4.f, 20.f, 56.f};  // its left edge halves pixel column 10
        q.color = {1.f, 0.f, 0.f, 1.f};
        r->DrawQuad(q);
        r->EndFrame();
        // Read before Present, because the contents of a GL back buffer are undefined after a
        // swap.
        const std::vector<Color32> px = r->ReadPixels();
        const int row = static_cast<int>(r->TargetSize().y) / 2;
        const auto red = [&](int x) { return static_cast<int>(px[static_cast<std::size_t>(row * w + x)].r); };
        const auto green = [&](int x) { return static_cast<int>(px[static_cast<std::size_t>(row * w + x)].g); };
        ASSERT_EQ(red(12), 255) << "the quad was drawn into the window";
        ASSERT_EQ(green(12), 0);
        if (blends) {
            EXPECT_GT(red(10), red(8)) << "edge blended with the sky";
            EXPECT_LT(red(10), 255);
        } else {
            // Without samples a pixel is tested at its centre, and the centre of column 10 is
            // 10.5, exactly on the quad's edge. Either side may win, but nothing in between.
            EXPECT_TRUE(red(10) == red(8) || red(10) == 255) << red(10);
        }
        r->Present();
    }
}

// The scene is built on a worker thread while the window is made, and is whole before the
// first frame; a preparation that fails ends the run with its reason, before any frame.
TEST(Window, PreparesTheSceneAlongsideTheWindowAndStopsOnItsError) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (bool fails : {false, true}) {
        Engine engine;
        WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.frameLimit = 1;
        options.audio = false;
        std::thread::id preparedOn;
        // The returned string is the verdict: an empty one lets the run go on, and other text ends
        // it and becomes the report's error.
        options.whileOpening = [&]() -> std::string {
            preparedOn = std::this_thread::get_id();
            if (fails) return "no scene \"nowhere\"";
            SmallScene(engine);
            return "";
        };
        bool sawTheScene = false;
        options.onStart = [&](Engine& e) { sawTheScene = e.Find("ground") != nullptr; };
        WindowReport report;
        const int rc = RunWindowed(engine, options, &report);
        // A return of 1 has two causes here. Only an error without the planned text means that no
        // window could be opened; the planned one must go on to the checks below.
        if (rc == 1 && report.error.find("nowhere") == std::string::npos) GTEST_SKIP() << report.error;
        EXPECT_NE(preparedOn, std::this_thread::get_id());
        EXPECT_GE(report.start.openingMs, 0.0);
        if (fails) {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(report.error, "no scene \"nowhere\"");
            EXPECT_EQ(report.frames, 0);
            EXPECT_EQ(engine.GetSystem<RenderSystem>(), nullptr) << "nothing installed";
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_TRUE(sawTheScene);
            EXPECT_EQ(report.frames, 1);
            EXPECT_GT(report.drawCalls, 0) << "the scene made there was drawn";
        }
    }
}

TEST(Window, WithoutADisplayTheInvisibleDriverIsRefusedWithOneLine) {
    // SDL reaches its offscreen driver on its own when there is no display.
    const char* keep[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    // Holds copies, since the pointers from getenv do not outlive unsetenv. Variables that were
    // not set are left out and so stay unset afterwards.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* k : keep)
        if (const char* v = std::getenv(k)) saved.emplace_back(k, v);
    for (const char* k : keep) unsetenv(k);
    Engine engine;
    SmallScene(engine);
    WindowOptions options;
    options.audio = false;
    options.frameLimit = 2;
    WindowReport report;
    const int rc = RunWindowed(engine, options, &report);
    // The environment is put back before any skip or check, so an early return cannot leave later
    // code without its display settings.
    for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
    if (rc == 0 && report.error.empty()) GTEST_SKIP() << "a display was found without DISPLAY (kmsdrm?)";
    EXPECT_EQ(rc, 1);
    EXPECT_NE(report.error.find("no display"), std::string::npos) << report.error;
    EXPECT_NE(report.error.find("--headless"), std::string::npos) << report.error;
    EXPECT_EQ(report.error.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(engine.GetSystem<RenderSystem>(), nullptr) << "nothing was installed";
}

}  // namespace
}  // namespace gulch::test
#endif
