#include "platform/layout/layout_components.h"

#include "platform/layout/layout_system.h"
#include "platform/scene/scene_object.h"

namespace gulch::reflect {
template <>
struct EnumNames<layout::Corner> {
    static constexpr std::array<const char*, 4> names{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <>
struct EnumNames<layout::StartAxis> {
    static constexpr std::array<const char*, 2> names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<layout::Constraint> {
    static constexpr std::array<const char*, 3> names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};
template <>
struct EnumNames<layout::Alignment> {
    static constexpr std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};
}  // namespace gulch::reflect

namespace gulch {

GULCH_DEFINE(LayoutGroup) { t.Op("Arrange", &LayoutGroup::Arrange); }
GULCH_DEFINE(PileLayout) {
    t.Field("columns", &PileLayout::columns);
    t.Field("rows", &PileLayout::rows);
    t.Field("maxLayers", &PileLayout::maxLayers);
    t.Field("layerHeight", &PileLayout::layerHeight);
    t.Field("spacing", &PileLayout::spacing);
    t.Field("centred", &PileLayout::centred);
}
GULCH_DEFINE(GridLayoutGroup) {
    t.Field("size", &GridLayoutGroup::size);
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("paddingLeft", &GridLayoutGroup::paddingLeft);
    t.Field("paddingRight", &GridLayoutGroup::paddingRight);
    t.Field("paddingTop", &GridLayoutGroup::paddingTop);
    t.Field("paddingBottom", &GridLayoutGroup::paddingBottom);
    t.Field("startCorner", &GridLayoutGroup::startCorner);
    t.Field("startAxis", &GridLayoutGroup::startAxis);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount);
    t.Field("childAlignment", &GridLayoutGroup::childAlignment);
}

void LayoutGroup::Awake() {
    if (Engine* e = Engine::Current())
        if (auto* s = e->GetSystem<LayoutSystem>()) s->Register(*this);
}

void LayoutGroup::OnDestroy() {
    if (system_) system_->Unregister(*this);
}

void LayoutGroup::Arrange() {
    const auto& children = GetTransform().Children();
    int count = 0;
    for (const Transform* c : children) count += c->GetSceneObject().ActiveSelf();
    int index = 0;
    // Index loop: the list is not changed here, but keep no iterator across SetLocalPosition.
    for (std::size_t k = 0; k < children.size(); ++k) {
        Transform* c = children[k];
        if (!c->GetSceneObject().ActiveSelf()) continue;
        Vec3 p = Place(index++, count);
        if (c->LocalPosition() != p) c->SetLocalPosition(p);
    }
}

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

layout::UiGrid GridLayoutGroup::Grid() const {
    layout::UiGrid g;
    g.cellSize = cellSize;
    g.spacing = spacing;
    g.padding = {paddingLeft, paddingRight, paddingTop, paddingBottom};
    g.startCorner = startCorner;
    g.startAxis = startAxis;
    g.constraint = constraint;
    g.constraintCount = constraintCount;
    g.childAlignment = childAlignment;
    return g;
}

Vec3 GridLayoutGroup::Place(int index, int count) const {
    layout::Rect parent{-size * 0.5f, size};
    layout::Rect r = layout::CellRect(Grid(), parent, index, count);
    Vec2 c = r.position + r.size * 0.5f;
    return {c.x, c.y, 0.f};
}

}  // namespace gulch
