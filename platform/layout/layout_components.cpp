/*
 * Lines up a transform's active children by number. LayoutGroup counts and numbers them and asks
 * the virtual Place for each position, which PileLayout works out from its fields. Awake registers
 * the group with the layout system, whose passes call Arrange, and OnDestroy takes it out again.
 */
#include "platform/layout/layout_components.h"

#include "platform/layout/layout_system.h"
#include "platform/scene/scene_object.h"


namespace gulch {

GULCH_DEFINE(LayoutGroup) { t.Op("Arrange", &LayoutGroup::Arrange); }
GULCH_DEFINE(PileLayout) {
    t.Field("columns", &PileLayout::columns).Limit(0, PileLayout::kMaxCells);
    t.Field("rows", &PileLayout::rows).Limit(0, PileLayout::kMaxCells);
    t.Field("maxLayers", &PileLayout::maxLayers).Limit(0, PileLayout::kMaxLayers);
    t.Field("layerHeight", &PileLayout::layerHeight);
    t.Field("spacing", &PileLayout::spacing);
    t.Field("centred", &PileLayout::centred);
}

void LayoutGroup::Awake() {
    if (Engine* e = Engine::Current())
        if (auto* s = e->GetSystem<LayoutSystem>()) s->Register(*this);
}

void LayoutGroup::OnDestroy() {
    // Null when no system was found in Awake, or when the system was destroyed first.
    if (system_) system_->Unregister(*this);
}

void LayoutGroup::Arrange() {
    const auto& children = GetTransform().Children();
    int count = 0;
    // Counted ahead of the loop because Place receives the total with the very first child.
    for (const Transform* c : children) count += c->GetSceneObject().ActiveSelf();
    int index = 0;
    // Index loop: the list is not changed here, but keep no iterator across SetLocalPosition.
    for (std::size_t k = 0; k < children.size(); ++k) {
        Transform* c = children[k];
        // Inactive children use up no index, so the pile closes the gap: with A, C active and B
        // inactive between them, C gets index 1.
        if (!c->GetSceneObject().ActiveSelf()) continue;
        Vec3 p = Place(index++, count);
        if (c->LocalPosition() != p) c->SetLocalPosition(p);
    }
}

// Built afresh on each call, so changed fields take effect at the next Arrange.
layout::PileGrid PileLayout::Grid() const {
    layout::PileGrid g;
    g.columns = columns;
    g.rows = rows;
    g.maxLayers = maxLayers;
    g.layerHeight = layerHeight;
    g.spacing = spacing;
    g.origin = centred ? layout::PileOrigin::Centered : layout::PileOrigin::Corner;
    return g;
}

Vec3 PileLayout::Place(int index, int) const { return layout::PilePosition(Grid(), index); }


}  // namespace gulch
