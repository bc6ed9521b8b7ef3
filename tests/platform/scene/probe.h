#pragma once
// A behaviour that records its lifecycle calls into a shared journal.
#include "platform/scene/engine.h"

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
    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

class EarlyProbe : public Probe {
    GULCH_OBJECT(EarlyProbe, Probe)
};

}  // namespace gulch::test
