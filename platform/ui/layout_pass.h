#pragma once
// The UI layout pass, run after the frame's late updates: overlay canvases
// follow the screen, grids arrange their children, sizes fit their content,
// anchored positions are kept through size changes, and selectables bring
// values written straight into their fields in line.
#include "platform/scene/engine_system.h"

namespace gulch::ui {

// Runs the pass over every enabled canvas now (tests, tools, after a resize).
void RefreshLayout();

class LayoutPass final : public EngineSystem {
public:
    int Priority() const override { return 100; }
    void LateUpdate(Engine&) override { RefreshLayout(); }
    // Walks every root canvas of the new scene, shown or not, so that one first shown in the
    // middle of play (a board that appears with the train) has its element list already.
    void OnSceneLoaded(Engine& engine) override;
};

}  // namespace gulch::ui
