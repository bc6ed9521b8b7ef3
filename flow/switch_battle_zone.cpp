/*
 * Shows a button while the object tagged as the player is inside a trigger; each handler tests
 * isTriggered and the tag first, then changes the flag and the button together.
 */
#include "flow/switch_battle_zone.h"

#include "frame/constants.h"
#include "platform/physics/collider_components.h"

namespace gulch {

GULCH_DEFINE(SwitchBattleZone) {
    t.Field("button", &SwitchBattleZone::button);
    t.Field("isTriggered", &SwitchBattleZone::isTriggered);
}

namespace {
bool IsPlayer(Collider& other) { return other.GetSceneObject().CompareTag(Tags::PLAYER); }
}  // namespace

void SwitchBattleZone::Start() {
    // The flag is a declared field, so its value at the start decides whether the button begins
    // visible.
    if (SceneObject* b = button.Get()) b->SetActive(isTriggered);
}

void SwitchBattleZone::OnTriggerEnter(Collider& other) {
    if (isTriggered || !IsPlayer(other)) return;
    isTriggered = true;
    if (SceneObject* b = button.Get()) b->SetActive(true);
}

void SwitchBattleZone::OnTriggerExit(Collider& other) {
    if (!isTriggered || !IsPlayer(other)) return;
    isTriggered = false;
    if (SceneObject* b = button.Get()) b->SetActive(false);
}

}  // namespace gulch
