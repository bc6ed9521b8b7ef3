#include "platform/ui/layout_pass.h"

#include "platform/ui/canvas.h"
#include "platform/ui/find.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/selectable.h"

namespace gulch::ui {

namespace {

void Visit(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* rt = Find<RectTransform>(o)) rt->Remeasure();
    if (auto* fit = Find<ContentSizeFitter>(o); fit && fit->IsEnabled()) fit->Fit();
    if (auto* grid = Find<GridLayoutGroup>(o); grid && grid->IsEnabled()) grid->Arrange();
    const auto& comps = o.Components();
    // Sync may run game callbacks that add components or children: index, re-checking the size.
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (auto* s = As<Selectable>(comps[i].get()); s && s->IsActiveAndEnabled()) s->Sync();
    const auto& children = o.GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]) Visit(children[i]->GetSceneObject());
}

}  // namespace

void RefreshLayout() {
    // Callbacks run by the pass may enable, disable or destroy canvases: walk weak copies.
    static std::vector<Ref<Canvas>> work;
    work.clear();
    for (Canvas* c : SortedCanvases()) work.emplace_back(c);
    for (const Ref<Canvas>& ref : work) {
        Canvas* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        c->Drive();
        Visit(c->GetSceneObject());
    }
}

}  // namespace gulch::ui
