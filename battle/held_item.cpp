/*
 * Mirrors a scene object's active state into the character renderer above it: enabling puts the
 * tool or gun in the hand, disabling takes it out.
 */
#include "battle/held_item.h"

#include "platform/scene/scene_object.h"

namespace gulch {

GULCH_DEFINE(HeldItem) {
    t.Field("tool", &HeldItem::tool);
    t.Field("gun", &HeldItem::gun);
}

CharacterRenderer* HeldItem::Holder() const {
    // The search begins at this object itself, then climbs.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* r = t->GetSceneObject().GetComponent<CharacterRenderer>()) return r;
    return nullptr;
}

void HeldItem::OnEnable() {
    CharacterRenderer* r = Holder();
    if (!r) return;
    if (tool != CharacterRenderer::Tool::None) r->tool = tool;
    if (gun != CharacterRenderer::Gun::None) r->gun = gun;
}

void HeldItem::OnDisable() {
    CharacterRenderer* r = Holder();
    if (!r) return;
    // Cleared only while the hand still holds this item. If another was enabled first during a
    // swap, it must stay.
    if (tool != CharacterRenderer::Tool::None && r->tool == tool) r->tool = CharacterRenderer::Tool::None;
    if (gun != CharacterRenderer::Gun::None && r->gun == gun) r->gun = CharacterRenderer::Gun::None;
}

}  // namespace gulch
