#pragma once
// Test behaviours: Probe records its lifecycle calls into a shared journal;
// Scripted runs whatever a case hands it from any hook.
#include "platform/scene/engine.h"

#include <functional>
#include <string>
#include <vector>

namespace gulch::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public Behaviour {
    GULCH_OBJECT(Probe, Behaviour)
public:
    std::string label = "p";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool) override { Note("Pause"); }
    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

// Execution order -10 (the registry's rank).
class EarlyProbe : public Probe {
    GULCH_OBJECT(EarlyProbe, Probe)
};

// Execution order -1 (the event listeners' rank).
class ListenerProbe : public Probe {
    GULCH_OBJECT(ListenerProbe, Probe)
};

// Journals like a Probe, and runs a case's action from the hooks it names.
class Scripted : public Probe {
    GULCH_OBJECT(Scripted, Probe)
public:
    using Action = std::function<void(Scripted&)>;
    Action onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable, onDestroy, onPause;
    void Awake() override { Run("Awake", onAwake); }
    void OnEnable() override { Run("OnEnable", onEnable); }
    void Start() override { Run("Start", onStart); }
    void Update() override { Run("Update", onUpdate); }
    void FixedUpdate() override { Run("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { Run("LateUpdate", onLateUpdate); }
    void OnDisable() override { Run("OnDisable", onDisable); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }
    void OnApplicationPause(bool) override { Run("Pause", onPause); }

private:
    void Run(const char* hook, const Action& a) {
        Note(hook);
        // A copy: the action may destroy this behaviour (and the function with it).
        if (Action copy = a) copy(*this);
    }
};

// Adds a Scripted to a new object that stays inactive until the hooks are set,
// so even its creation step runs the case's action.
inline Scripted* MakeScripted(Engine& e, const std::string& label, const std::function<void(Scripted&)>& setup,
                              Transform* parent = nullptr) {
    SceneObject* o = e.CreateObject(label, parent);
    o->SetActive(false);
    auto* s = o->AddComponent<Scripted>();
    s->label = label;
    setup(*s);
    o->SetActive(true);
    return s;
}

}  // namespace gulch::test
