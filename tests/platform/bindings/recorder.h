#pragma once
// A behaviour that writes the trigger calls it receives into a shared journal.
#include "platform/scene/engine.h"

#include <string>
#include <vector>

namespace gulch::test {

inline std::vector<std::string>& TriggerJournal() {
    static std::vector<std::string> j;
    return j;
}

class TriggerRecorder : public Behaviour {
    GULCH_OBJECT(TriggerRecorder, Behaviour)
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace gulch::test
