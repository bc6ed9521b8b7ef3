/*
 * Places an element's active children in grid cells and sizes an element to the block its cells
 * need. Placement and size calculation count children through the same filter and build the grid
 * description from the same fields, so they agree on the number of cells. The layout pass fits an
 * element before arranging it, because the cells are placed within the rectangle the element has
 * at that moment.
 */
#include "platform/ui/grid_layout_group.h"

#include "platform/ui/find.h"

namespace gulch {

GULCH_DEFINE(RectOffset) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

GULCH_DEFINE(GridLayoutGroup) {
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("padding", &GridLayoutGroup::padding);
    t.Field("startCorner", &GridLayoutGroup::startCorner);
    t.Field("startAxis", &GridLayoutGroup::startAxis);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount).Limit(0, GridLayoutGroup::kMaxConstraintCount);
    t.Field("childAlignment", &GridLayoutGroup::childAlignment);
    t.Op("Arrange", &GridLayoutGroup::Arrange);
}

GULCH_DEFINE(ContentSizeFitter) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

namespace {
template <typename F>
void ForEachLaidOutChild(const Transform& parent, F&& f) {
    // Inactive children and those without a RectTransform take no cell, so the ones after them
    // move up. The callback runs during the iteration and must not change the child list.
    for (Transform* c : parent.Children()) {
        SceneObject& o = c->GetSceneObject();
        if (!o.ActiveSelf()) continue;
        if (auto* rt = ui::Find<RectTransform>(o)) f(*rt);
    }
}
int CountLaidOutChildren(const Transform& parent) {
    int n = 0;
    ForEachLaidOutChild(parent, [&](RectTransform&) { ++n; });
    return n;
}
}  // namespace

layout::UiGrid GridLayoutGroup::Grid() const {
    layout::UiGrid g;
    g.cellSize = cellSize;
    g.spacing = spacing;
    g.padding = {padding.left, padding.right, padding.top, padding.bottom};
    g.startCorner = startCorner;
    g.startAxis = startAxis;
    g.constraint = constraint;
    g.constraintCount = constraintCount;
    g.childAlignment = childAlignment;
    return g;
}

void GridLayoutGroup::Arrange() {
    auto* self = ui::Find<RectTransform>(GetSceneObject());
    if (!self) return;
    const layout::UiGrid grid = Grid();
    const layout::Rect area = self->LocalRect();
    // The total is counted before any child is placed, since every cell's place is worked out from
    // both its index and the total.
    const int n = CountLaidOutChildren(GetTransform());
    int i = 0;
    ForEachLaidOutChild(GetTransform(), [&](RectTransform& child) {
        layout::Rect cell = layout::CellRect(grid, area, i++, n);
        const Vec2 topLeft(0.f, 1.f);
        bool anchored = child.anchorMin == topLeft && child.anchorMax == topLeft;
        if (anchored) {  // re-placing would dirty the transform every frame
            const Vec2 size = child.SizeIn(&area.size);
            // Rebuilds the child's rectangle from its pivot position: at (50, -50) with pivot
            // (0.5, 0.5) and size 100 by 100, its corner is (0, -100).
            const layout::Rect now{Vec2(child.GetTransform().LocalPosition()) - child.pivot * size, size};
            if (now == cell) return;
        }
        child.anchorMin = child.anchorMax = topLeft;
        child.SetRect(cell);
    });
}

Vec2 GridLayoutGroup::PreferredSize() const {
    auto* self = ui::Find<RectTransform>(GetSceneObject());
    Vec2 size = self ? self->Size() : Vec2(0.f);
    const int n = CountLaidOutChildren(GetTransform());
    Vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    // With no children only the padding remains, and no shape has to be computed for zero cells.
    if (n == 0) return pad;
    layout::GridShape shape = layout::ComputeShape(Grid(), size, n);
    Vec2 cells(float(shape.columns), float(shape.rows));
    // There is one gap fewer than there are cells: 3 columns and 2 rows of 100 by 100 cells with
    // spacing 10 need 320 by 210 plus padding. The max keeps the gap count from going below zero.
    return pad + cells * cellSize + glm::max(cells - 1.f, Vec2(0.f)) * spacing;
}

void ContentSizeFitter::Fit() {
    auto* grid = ui::Find<GridLayoutGroup>(GetSceneObject());
    auto* rt = ui::Find<RectTransform>(GetSceneObject());
    if (!grid || !rt) return;
    Vec2 pref = grid->PreferredSize();
    Vec2 size = rt->Size();
    // An axis that isn't fitted keeps its present size. Setting the size only on a difference
    // leaves a settled element untouched.
    Vec2 want = size;
    if (horizontalFit == FitMode::PreferredSize) want.x = pref.x;
    if (verticalFit == FitMode::PreferredSize) want.y = pref.y;
    if (want != size) rt->SetSize(want);
}

}  // namespace gulch
