#include "platform/layout/layout_system.h"

namespace gulch {

LayoutSystem::~LayoutSystem() {
    for (LayoutGroup* g : layouts_) g->system_ = nullptr;
}

void LayoutSystem::Register(LayoutGroup& g) {
    if (g.system_) return;
    g.system_ = this;
    g.slot_ = layouts_.size();
    layouts_.push_back(&g);
}

void LayoutSystem::Unregister(LayoutGroup& g) {
    if (g.system_ != this) return;
    LayoutGroup* last = layouts_.back();
    layouts_[g.slot_] = last;
    last->slot_ = g.slot_;
    layouts_.pop_back();
    g.system_ = nullptr;
}

void LayoutSystem::RunPass() {
    // Arranging only moves children; it never adds or removes layouts.
    for (LayoutGroup* g : layouts_)
        if (g->IsActiveAndEnabled()) g->Arrange();
}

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
