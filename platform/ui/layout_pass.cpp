#include "platform/ui/layout_pass.h"

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_tree.h"
#include "platform/ui/find.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/selectable.h"

namespace gulch::ui {

namespace {

void SyncSelectables(SceneObject& o) {
    const auto& comps = o.Components();
    // Sync may run game callbacks that add components or children: index, re-checking the size.
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (auto* s = As<Selectable>(comps[i].get()); s && s->IsActiveAndEnabled()) s->Sync();
}

// Each element measures against its parent's local rectangle, worked out once
// by the walk instead of by climbing the ancestors for their sizes.
void LayOut(Canvas& canvas, const layout::Rect* rootParentLocal) {
    SceneObject& root = canvas.GetSceneObject();
    const ObjectId canvasId = canvas.Id();
    detail::CanvasTree& tree = canvas.Tree();
    tree.Refresh(root);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(tree.nodes.size());) {
        const detail::TreeNode& n = tree.nodes[static_cast<std::size_t>(i)];
        SceneObject& o = *n.object;
        if (!o.ActiveInHierarchy()) {
            i = n.end;
            continue;
        }
        auto parentRect = [&](std::int32_t at) -> const layout::Rect* {
            const std::int32_t up = tree.nodes[static_cast<std::size_t>(at)].parent;
            if (up < 0) return rootParentLocal;
            return tree.nodes[static_cast<std::size_t>(up)].parts.rect ? &tree.local[static_cast<std::size_t>(up)] : nullptr;
        };
        const layout::Rect* parentLocal = parentRect(i);
        const detail::Parts& p = n.parts;
        if (p.rect) p.rect->Remeasure(parentLocal);
        if (p.fitter && p.fitter->IsEnabled()) p.fitter->Fit();
        if (p.grid && p.grid->IsEnabled()) p.grid->Arrange();
        if (p.roles & detail::kSelectableRole) {
            const ObjectId self = n.id;
            SyncSelectables(o);
            if (!Object::Lookup(canvasId)) return;  // a callback destroyed the canvas
            if (tree.Stale(root)) {
                // A callback re-shaped the tree: carry on from this element in a fresh list.
                tree.Refresh(root);
                i = Object::Lookup(self) ? tree.IndexOf(self) : -1;
                if (i < 0) return;  // it went: the rest is laid out next frame
                for (std::int32_t a = tree.nodes[static_cast<std::size_t>(i)].parent; a >= 0;
                     a = tree.nodes[static_cast<std::size_t>(a)].parent)
                    if (const RectTransform* rt = tree.nodes[static_cast<std::size_t>(a)].parts.rect)
                        tree.local[static_cast<std::size_t>(a)] = rt->LocalRect();
                parentLocal = parentRect(i);
            }
        }
        // Measured after this element's own fitting and syncing, which may resize it.
        const detail::TreeNode& now = tree.nodes[static_cast<std::size_t>(i)];
        if (now.parts.rect) {
            const Vec2 parentSize = parentLocal ? parentLocal->size : Vec2(0.f);
            tree.local[static_cast<std::size_t>(i)] = now.parts.rect->LocalRectIn(parentLocal ? &parentSize : nullptr);
        }
        ++i;
    }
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
        const RectTransform* own = Find<RectTransform>(c->GetSceneObject());
        const RectTransform* parent = own ? own->ParentRect() : nullptr;
        const layout::Rect parentLocal = parent ? parent->LocalRect() : layout::Rect{};
        LayOut(*c, parent ? &parentLocal : nullptr);
    }
}

void LayoutPass::OnSceneLoaded(Engine& engine) {
    for (Canvas* c : engine.FindObjectsOfType<Canvas>(true))
        if (c->IsRootCanvas()) c->Tree().Refresh(c->GetSceneObject());
}

}  // namespace gulch::ui
