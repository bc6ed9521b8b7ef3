#pragma once
// The scenario runner: the game's automation interface. One command per line,
// one JSON line per result (docs/scenario.md is the manual). The first failing
// expect, unknown path/field/operation or malformed line stops the run.
#include "platform/scene/engine.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace gulch::app {

// What the runner needs from the game around it; unset hooks make their
// commands fail with a clear message.
struct ScenarioHooks {
    std::function<void(float x, float y)> stick;
    std::function<void()> release;
    std::function<bool(SceneObject& button, std::string& error)> tap;
    std::function<SceneObject*()> player;  // the object the joystick moves
    std::function<bool(const std::string& file, std::string& error)> screenshot;
    // A key the window does not use itself ("F3"); false when nothing listens to it.
    std::function<bool(const std::string& key)> key;
};

struct ScenarioResult {
    int exitCode = 0;  // 0: every command held; 1: a failure stopped the run
    int failedLine = 0;
    std::string message;
};

class ScenarioRunner {
public:
    ScenarioRunner(Engine& engine, ScenarioHooks hooks, std::ostream& out, float frameSeconds = 1.f / 60.f);

    ScenarioResult RunFile(const std::string& path);
    ScenarioResult RunText(const std::string& text, const std::string& name = "scenario");
    // Runs one line (1-based number for messages). False stops the run.
    bool RunLine(const std::string& line, int number, ScenarioResult& result);

    // Reach distance of `goto`, metres; the longest a goto may take, seconds.
    float gotoReach = 1.0f;
    float gotoTimeout = 30.f;
    // Frames one run may step in all (about 46 hours at 60 frames a second), so a typing slip
    // like "step 1e9" is refused at once instead of running for days.
    long maxRunFrames = 10'000'000;

private:
    bool Fail(ScenarioResult& r, int line, const std::string& message);
    void Emit(int line, const std::string& cmd, const reflect::Json& extra);
    void Frames(long n);
    // False (and the run fails) when `frames` more would pass maxRunFrames.
    bool ReserveFrames(double frames, ScenarioResult& r, int line, const std::string& what);

    Engine& engine_;
    ScenarioHooks hooks_;
    std::ostream& out_;
    float dt_;
    long framesRun_ = 0;
};

}  // namespace gulch::app
