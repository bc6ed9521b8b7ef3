#pragma once
// Layout components: arrange the active children of their transform, in
// sibling order, by setting the children's local positions. The layout system
// (layout_system.h) runs every enabled layout on an active object after the
// frame's LateUpdate calls; LayoutSystem::ForceUpdate() runs them at once.
// A child already in place is left untouched, so a steady pile costs no
// transform changes.
#include "platform/layout/pile_grid.h"
#include "platform/scene/component.h"

#include <vector>

namespace gulch {

class LayoutSystem;
class Transform;

class LayoutGroup : public Behaviour {
    GULCH_OBJECT(LayoutGroup, Behaviour)
public:
    // Places the active children now.
    void Arrange();

    void Awake() override;
    void OnDestroy() override;

protected:
    // Local position of child `index` of `count`.
    virtual Vec3 Place(int index, int count) const = 0;

private:
    friend class LayoutSystem;
    LayoutSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

// A 3D pile: items fill a row along +x, the rows of a layer along +z, then
// stack in layers along +y (layout::PileGrid).
class PileLayout final : public LayoutGroup {
    GULCH_OBJECT(PileLayout, LayoutGroup)
public:
    static constexpr int kMaxCells = 1000;    // limit of columns and rows
    static constexpr int kMaxLayers = 10000;  // limit of maxLayers

    int columns = 1;    // [Limit: 0..kMaxCells]
    int rows = 1;       // [Limit: 0..kMaxCells]
    int maxLayers = 0;  // 0 = no limit [Limit: 0..kMaxLayers]
    float layerHeight = 0.f;
    Vec2 spacing{0.f};   // x between columns, y between rows (along z)
    bool centred = false;  // each layer centred on the pile's origin instead of starting there

    layout::PileGrid Grid() const;

protected:
    Vec3 Place(int index, int count) const override;
};


}  // namespace gulch
