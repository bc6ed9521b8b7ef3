#pragma once
// The layout engine system: a pass over every enabled layout component on an
// active object after the frame's LateUpdate calls.
#include "platform/layout/layout_components.h"
#include "platform/scene/engine.h"

#include <vector>

namespace gulch {

class LayoutSystem final : public EngineSystem {
public:
    LayoutSystem() { layouts_.reserve(128); }
    ~LayoutSystem() override;
    void LateUpdate(Engine&) override { RunPass(); }

    // Arranges every enabled, active layout now.
    void RunPass();
    // Runs a pass of the current engine's layout system at once (Manager.UpdateLayout).
    static void ForceUpdate();

    void Register(LayoutGroup& g);
    void Unregister(LayoutGroup& g);

private:
    std::vector<LayoutGroup*> layouts_;
};

namespace layout {
// Adds the layout system to the engine.
LayoutSystem* Install(Engine& engine);
}  // namespace layout

}  // namespace gulch
