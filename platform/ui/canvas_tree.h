#pragma once
// Inside the UI module: a canvas's elements in walk order (depth first,
// parents before children, siblings in order) with their UI components
// already found. The layout pass and the draw list walk this list every frame
// instead of the hierarchy; it is rebuilt only after the canvas's hierarchy
// changed shape (see tree_version.h), so a steady HUD finds nothing again.
// Activity and enabled flags are read live on every walk.
#include "platform/ui/hierarchy.h"
#include "platform/ui/parts.h"
#include "platform/scene/tree_version.h"

#include <cstdint>
#include <vector>

namespace gulch {
class Graphic;
}

namespace gulch::ui::detail {

struct TreeNode {
    SceneObject* object = nullptr;
    ObjectId id;
    Parts parts;
    std::int32_t parent = -1;     // index of the parent node; -1 for the canvas's own object
    std::int32_t end = 0;         // one past the last node of its subtree
    std::uint32_t firstGraphic = 0, graphicCount = 0;  // range of CanvasTree::graphics
};

struct TreeGraphic {
    Graphic* graphic = nullptr;
    std::uint16_t roles = 0;
};

class CanvasTree {
public:
    // Rebuilds the list when the hierarchy under `root` changed shape since the last call.
    void Refresh(SceneObject& root);
    // Whether the hierarchy changed shape since the list was built (a game callback in the middle of a walk).
    bool Stale(const SceneObject& root) const { return TreeVersion(root.GetTransform()) != version_ || root_ != root.Id(); }
    // The node of `id`, or -1.
    std::int32_t IndexOf(ObjectId id) const;

    std::vector<TreeNode> nodes;
    std::vector<TreeGraphic> graphics;
    // Per-node scratch the walks fill as they go (kept to avoid allocating each frame).
    std::vector<layout::Rect> local;
    std::vector<WalkState> states;

private:
    void Add(SceneObject& o, std::int32_t parent);
    std::uint64_t version_ = ~std::uint64_t{0};
    ObjectId root_;
};

}  // namespace gulch::ui::detail
