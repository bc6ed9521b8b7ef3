/*
 * Keeps the list of registered layouts and arranges the active, enabled ones in each pass. Each
 * group's system_ pointer mirrors its membership of the list, so both must change together.
 */
#include "platform/layout/layout_system.h"

#include "platform/core/slot_list.h"

namespace gulch {

LayoutSystem::~LayoutSystem() {
    // Groups may outlive the system; without this their OnDestroy would call into a destroyed
    // object.
    for (LayoutGroup* g : layouts_) g->system_ = nullptr;
}

void LayoutSystem::Register(LayoutGroup& g) {
    // Stops a group from being listed twice.
    if (g.system_) return;
    g.system_ = this;
    SlotListAdd(layouts_, g, &LayoutGroup::slot_);
}

void LayoutSystem::Unregister(LayoutGroup& g) {
    if (g.system_ != this) return;
    SlotListRemove(layouts_, g, &LayoutGroup::slot_);
    g.system_ = nullptr;
}

void LayoutSystem::RunPass() {
    // Arranging only moves children; it never adds or removes layouts.
    for (LayoutGroup* g : layouts_)
        if (g->IsActiveAndEnabled()) g->Arrange();
}

// Does nothing without a current engine or layout system.
void LayoutSystem::ForceUpdate() {
    if (Engine* e = Engine::Current())
        if (auto* s = e->GetSystem<LayoutSystem>()) s->RunPass();
}

namespace layout {
LayoutSystem* Install(Engine& engine) {
    if (auto* existing = engine.GetSystem<LayoutSystem>()) return existing;
    return engine.AddSystem(std::make_unique<LayoutSystem>());
}
}  // namespace layout

}  // namespace gulch
