// The window loop on SDL's offscreen video driver (no display needed).
#if __has_include("platform/render/window/window.h")
#include "scene_fixture.h"

#include "platform/input/input_system.h"
#include "platform/render/window/window.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace gulch::test {
namespace {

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
    std::function<void(int frame)> step;
    std::vector<int> pauses;  // 1 paused, 0 resumed
    int frame = 0;
    void Update() override { step(++frame); }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused ? 1 : 0); }
};
GULCH_DEFINE(ScriptProbe) {}

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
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
    if (rc == 1) GTEST_SKIP() << "no SDL offscreen window here";
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(probe->quits, 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
    EXPECT_EQ(RunWindowed(engine, options), 1) << "a second render system is refused";
}

TEST(Window, RoutesKeysMenuFocusAndPointers) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    SmallScene(engine);
    auto* probe = engine.CreateObject("probe")->AddComponent<ScriptProbe>();
    float axisWithKey = 0, scaleInMenu = -1, scaleAfterMenu = -1;
    bool stickHeld = false;
    probe->step = [&](int frame) {
        switch (frame) {
            case 1: PushKey(SDLK_d, true); break;
            case 2:
                axisWithKey = Input::GetAxis("Horizontal");
                PushKey(SDLK_d, false);
                PushKey(SDLK_ESCAPE, true);
                break;
            case 3:
                scaleInMenu = engine.GetTime().timeScale;
                PushKey(SDLK_ESCAPE, true);
                break;
            case 4:
                scaleAfterMenu = engine.GetTime().timeScale;
                PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case 5: PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); break;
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
    options.frameLimit = 8;
    options.audio = false;
    if (RunWindowed(engine, options) == 1) GTEST_SKIP() << "no SDL offscreen window here";
    EXPECT_EQ(axisWithKey, 1.f);
    EXPECT_EQ(scaleInMenu, 0.f);
    EXPECT_EQ(scaleAfterMenu, 1.f);
    EXPECT_EQ(probe->pauses, (std::vector<int>{1, 0}));
    EXPECT_TRUE(stickHeld);
}

}  // namespace
}  // namespace gulch::test
#endif
