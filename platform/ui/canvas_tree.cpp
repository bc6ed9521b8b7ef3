/*
 * Flattens a canvas's hierarchy into arrays that can be walked without recursion. Refresh rebuilds
 * them only when the tree version or the root differs, and Add appends each object before its
 * children, recording index ranges for its subtree and its graphics.
 */
#include "platform/ui/canvas_tree.h"

#include "platform/ui/graphic.h"

namespace gulch::ui::detail {

void CanvasTree::Refresh(SceneObject& root) {
    if (!Stale(root)) return;
    nodes.clear();
    graphics.clear();
    Add(root, -1);
    local.resize(nodes.size());
    states.resize(nodes.size());
    version_ = TreeVersion(root.GetTransform());
    root_ = root.Id();
}

void CanvasTree::Add(SceneObject& o, std::int32_t parent) {
    const auto index = static_cast<std::int32_t>(nodes.size());
    TreeNode& n = nodes.emplace_back();
    n.object = &o;
    n.id = o.Id();
    n.parts = Collect(o);
    n.parent = parent;
    n.firstGraphic = static_cast<std::uint32_t>(graphics.size());
    if (n.parts.rect && (n.parts.roles & kGraphicRole))
        for (const auto& c : o.Components())
            if (const std::uint16_t roles = RolesOf(c->Type()); roles & kGraphicRole)
                graphics.push_back({static_cast<Graphic*>(c.get()), roles});
    nodes[index].graphicCount = static_cast<std::uint32_t>(graphics.size()) - nodes[index].firstGraphic;
    for (Transform* child : o.GetTransform().Children())
        if (child) Add(child->GetSceneObject(), index);
    // Adding children may have reallocated nodes and left n dangling, hence the index. A root with
    // two leaf children gets end 3, the leaves 2 and 3.
    nodes[index].end = static_cast<std::int32_t>(nodes.size());
}

std::int32_t CanvasTree::IndexOf(ObjectId id) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == id) return static_cast<std::int32_t>(i);
    return -1;
}

}  // namespace gulch::ui::detail
