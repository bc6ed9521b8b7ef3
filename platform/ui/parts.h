#pragma once
// Inside the UI module: the UI components of one object, found in one pass
// over its components. The layout and draw walks visit every element every
// frame, and asking each component "are you a RectTransform? a group? a
// grid?" up its declared bases for every look-up was most of their time; the
// answer depends only on the component's type, so it is worked out once per type.
#include "platform/scene/scene_object.h"

#include <cstdint>

namespace gulch {
class RectTransform;
class CanvasGroup;
class RectMask2D;
class GridLayoutGroup;
class ContentSizeFitter;
}  // namespace gulch

namespace gulch::ui::detail {

enum PartRole : std::uint16_t {
    kRectRole = 1 << 0,
    kImageRole = 1 << 1,
    kTextRole = 1 << 2,
    kGraphicRole = 1 << 3,  // any graphic, drawn or not
    kGroupRole = 1 << 4,
    kMaskRole = 1 << 5,
    kGridRole = 1 << 6,
    kFitterRole = 1 << 7,
    kSelectableRole = 1 << 8,
};

// The roles of a component type (IsA against each UI type), cached per type.
std::uint16_t RolesOf(const reflect::TypeInfo& type);

// The first component of each kind on an object, as ui::Find would return it,
// and whether any graphic or selectable is there at all.
struct Parts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    GridLayoutGroup* grid = nullptr;
    ContentSizeFitter* fitter = nullptr;
    std::uint16_t roles = 0;  // union of every component's roles
};
Parts Collect(const SceneObject& o);

}  // namespace gulch::ui::detail
