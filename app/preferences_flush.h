#pragma once
// Writes the preference store to disk at the moments a phone may kill the game
// without warning: the application-pause notice (and its resume), the quit
// notice, and both ends of a scene load. Values set between those moments stay
// in memory; Save() writes only when something changed.
#include "platform/scene/engine_system.h"

namespace gulch::app {

class PreferencesFlush final : public EngineSystem {
public:
    void OnSceneUnload(Engine&) override;
    void OnSceneLoaded(Engine&) override;
    void OnApplicationPause(Engine&, bool paused) override;
    void OnApplicationQuit(Engine&) override;
};

}  // namespace gulch::app
