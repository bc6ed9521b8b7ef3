#pragma once
// Engine systems (physics, tweens, layout, audio, render, input) plug into the
// frame loop at fixed points without the scene core knowing them.
namespace gulch {

class Engine;
class SceneObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Lower runs first within each phase.
    virtual int Priority() const { return 0; }
    // 1. Before anything else in the frame (input providers).
    virtual void BeginFrame(Engine&) {}
    // 3. In each physics step, after the behaviours' physics-step calls.
    virtual void FixedStep(Engine&, float /*dt*/) {}
    // 3. The simulation of the physics step (and its trigger events).
    virtual void Simulate(Engine&, float /*dt*/) {}
    // 4. After the behaviours' each-frame calls and routines.
    virtual void Update(Engine&) {}
    // 5. After the after-update calls.
    virtual void LateUpdate(Engine&) {}
    // 6. Drawing and audio mixing.
    virtual void Render(Engine&) {}
    // 7. After deferred destruction.
    virtual void EndFrame(Engine&) {}
    // An object is about to be deleted (deferred destruction or scene unload).
    virtual void OnDestroyObject(SceneObject&) {}
    // The scene is about to be replaced (before its objects are destroyed).
    virtual void OnSceneUnload(Engine&) {}
    // A scene was loaded: its objects exist and their creation calls ran.
    virtual void OnSceneLoaded(Engine&) {}
    // The application-pause notice, after every behaviour heard it.
    virtual void OnApplicationPause(Engine&, bool /*paused*/) {}
    // The application-quit notice, after every behaviour heard it.
    virtual void OnApplicationQuit(Engine&) {}
};

// Optional timing of a frame's parts (benchmarks, profilers). When one is set,
// the engine calls Begin before and End after each pass of behaviour calls,
// each routine resume, and each system's call; `system` is null for the
// engine's own parts. Nothing is called when none is set.
class FrameProbe {
public:
    virtual ~FrameProbe() = default;
    virtual void Begin(const char* part, const EngineSystem* system) = 0;
    virtual void End() = 0;
};

}  // namespace gulch
