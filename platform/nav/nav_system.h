#pragma once
// The navigation engine system: owns the navigation world, advances the crowd
// with the scaled frame time after the behaviours' Update, and writes agents'
// positions and headings into their transforms.
#include "platform/nav/nav_components.h"
#include "platform/nav/nav_world.h"
#include "platform/scene/engine.h"

#include <vector>

namespace gulch {

class NavSystem final : public EngineSystem {
public:
    NavSystem() { agents_.reserve(128); }
    ~NavSystem() override;
    int Priority() const override { return -40; }
    void Update(Engine& engine) override;

    nav::NavWorld& World() { return world_; }

    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    // Rebuilds every active surface before the next crowd update; nothing
    // until a mesh exists (the surfaces build at their Start).
    void RequestRebuild() {
        if (world_.HasMesh()) rebuildRequested_ = true;
    }
    // A surface has built: a pending request is met.
    void RebuildDone() { rebuildRequested_ = false; }
    // Pushes changed agent fields (speeds, stopping distance, stop flag) into the crowd.
    void Sync(NavMeshAgent& a);

private:
    nav::NavWorld world_;
    std::vector<NavMeshAgent*> agents_;
    bool rebuildRequested_ = false;
};

namespace nav {
// Adds the navigation system to the engine.
NavSystem* Install(Engine& engine);
}  // namespace nav

}  // namespace gulch
