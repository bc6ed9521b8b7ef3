/*
 * Sorts an object's components into the UI kinds that the tree walks ask about. Collect goes
 * through the components once, gets each type's role bits from RolesOf and keeps the first
 * component of each kind. RolesOf answers from a table shared by all calls and tests the type's
 * bases only on a miss.
 */
#include "platform/ui/parts.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/selectable.h"

#include <array>
#include <cstdint>

namespace gulch::ui::detail {

namespace {

std::uint16_t ComputeRoles(const reflect::TypeInfo& t) {
    std::uint16_t r = 0;
    // Roles add up along the bases: an Image gets both the graphic and the image bit.
    if (t.IsA(RectTransform::StaticType())) r |= kRectRole;
    if (t.IsA(Graphic::StaticType())) r |= kGraphicRole;
    if (t.IsA(Image::StaticType())) r |= kImageRole;
    else if (t.IsA(Text::StaticType())) r |= kTextRole;
    if (t.IsA(CanvasGroup::StaticType())) r |= kGroupRole;
    if (t.IsA(RectMask2D::StaticType())) r |= kMaskRole;
    if (t.IsA(GridLayoutGroup::StaticType())) r |= kGridRole;
    if (t.IsA(ContentSizeFitter::StaticType())) r |= kFitterRole;
    if (t.IsA(Selectable::StaticType())) r |= kSelectableRole;
    return r;
}

struct Entry {
    const reflect::TypeInfo* type = nullptr;
    std::uint16_t roles = 0;
};

}  // namespace

std::uint16_t RolesOf(const reflect::TypeInfo& type) {
    // Type descriptions live for the whole process: a direct-mapped table keyed
    // by address never goes stale, and a collision only costs a recomputation.
    static std::array<Entry, 256> table;
    const auto key = reinterpret_cast<std::uintptr_t>(&type);
    // The table size is a power of two, so the mask keeps the index in range: key 0x12340 gives
    // 0x1234 ^ 0x12 = 0x1226, slot 0x26.
    Entry& e = table[(key >> 4 ^ key >> 12) & (table.size() - 1)];
    if (e.type != &type) e = {&type, ComputeRoles(type)};
    return e.roles;
}

Parts Collect(const SceneObject& o) {
    Parts p;
    for (const auto& c : o.Components()) {
        const std::uint16_t r = RolesOf(c->Type());
        if (!r) continue;
        p.roles |= r;
        Component* raw = c.get();
        // The role bit has already proved the type, which is what makes the static_cast valid.
        // Later components of the same kind add their roles but don't replace the pointer.
        if ((r & kRectRole) && !p.rect) p.rect = static_cast<RectTransform*>(raw);
        if ((r & kGroupRole) && !p.group) p.group = static_cast<CanvasGroup*>(raw);
        if ((r & kMaskRole) && !p.mask) p.mask = static_cast<RectMask2D*>(raw);
        if ((r & kGridRole) && !p.grid) p.grid = static_cast<GridLayoutGroup*>(raw);
        if ((r & kFitterRole) && !p.fitter) p.fitter = static_cast<ContentSizeFitter*>(raw);
    }
    return p;
}

}  // namespace gulch::ui::detail
