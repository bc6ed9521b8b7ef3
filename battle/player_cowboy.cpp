/*
 * Turns what the player's character sees and touches into animation, tools, HUD buttons and slider
 * values. OnSetTarget picks a resource and starts the cutting animation, CutResource then acts on
 * the one kept in nearestResource, and CutResourceCallback takes a felled one off the view's list
 * and runs OnSetTarget again for the next. Trigger zones drive the buttons and, after a delay, the
 * allies' spacing. Tools, sliders and effects are tested before use, so an unset one only skips
 * its own step.
 */
#include "battle/player_cowboy.h"

#include "battle/field_of_view.h"
#include "battle/game_result.h"
#include "frame/constants.h"
#include "frame/extentions.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "goods/resource.h"
#include "goods/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(PlayerCowboy) {
    t.Field("baseStoppingDistance", &PlayerCowboy::baseStoppingDistance);
    t.Field("_ally", &PlayerCowboy::_ally);
    t.Field("nearestResource", &PlayerCowboy::nearestResource);
    t.Field("tools", &PlayerCowboy::tools);
    t.Field("_Weapons", &PlayerCowboy::_Weapons);
    t.Field("slashEffect", &PlayerCowboy::slashEffect);
    t.Field("impactEffect", &PlayerCowboy::impactEffect);
    t.Field("scissor", &PlayerCowboy::scissor);
    t.Field("healthSlider", &PlayerCowboy::healthSlider);
    t.Field("healthSliderText", &PlayerCowboy::healthSliderText);
    // OnTriggerEnter passes this same name to Invoke as a string, so a rename has to change both.
    t.Op("SetAllyStoppingDistance", &PlayerCowboy::SetAllyStoppingDistance);
    t.Op("CutResource", &PlayerCowboy::CutResource);
    t.Op("OnBattleScene", &PlayerCowboy::OnBattleScene);
}

namespace {
constexpr float kLookSeconds = 0.3f;
constexpr float kLineUpDelay = 0.5f;
}  // namespace

void PlayerCowboy::Awake() {
    if (PlayerController* controller = GetComponent<PlayerController>()) controller->_PlayerCowboy = this;
    Cowboy::Awake();
    if (Slider* s = healthSlider.Get()) s->SetValueWithoutNotify(currentHealth);
    HideTools();
}

void PlayerCowboy::HideTools() {
    for (const Ref<SceneObject>& tool : tools)
        if (SceneObject* o = tool.Get()) Extentions::Hide(*o);
}

namespace {
// The HUD button of a battle zone, or nullptr.
SceneObject* ZoneButton(const Collider& zone) {
    const UIManager* ui = Manager::UIManager();
    if (!ui) return nullptr;
    if (zone.CompareTag("SwitchBattle")) return ui->switchBattle.Get();
    if (zone.CompareTag("StartBattle")) return ui->startBattle.Get();
    // A collider with neither tag ends here, and both trigger handlers then leave the HUD alone.
    return nullptr;
}
}  // namespace

void PlayerCowboy::OnTriggerEnter(Collider& other) {
    if (SceneObject* button = ZoneButton(other)) Extentions::Show(*button);
    // Not cancelled on leaving: a quick visit still lines the allies up.
    if (other.CompareTag("StartBattle")) Invoke("SetAllyStoppingDistance", kLineUpDelay);
}

void PlayerCowboy::OnTriggerExit(Collider& other) {
    if (SceneObject* button = ZoneButton(other)) Extentions::Hide(*button);
}

// Integer division makes the rows: with a base distance of 2, allies 0 to 2 stop at 2.0, 3 to 5 at
// 2.5 and 6 to 8 at 3.0. Allies that no longer exist are not counted, so those behind them move up
// and leave no gap.
void PlayerCowboy::SetAllyStoppingDistance() {
    int n = 0;
    for (const Ref<Cowboy>& a : _ally) {
        Cowboy* ally = a.Get();
        if (!ally) continue;
        if (NavMeshAgent* agent = ally->Agent.Get()) {
            agent->obstacleAvoidanceType = nav::AvoidanceQuality::Low;
            agent->stoppingDistance = baseStoppingDistance + 0.5f * static_cast<float>(n / 3);
        }
        // An ally without an agent is counted too and keeps its place in the row.
        ++n;
    }
}

void PlayerCowboy::SetCutting(bool on) {
    if (Animator* s = scissor.Get(); s && s->GetSceneObject().ActiveInHierarchy())
        s->SetBool(AnimatorParams::Cutting, on);
    PlayAnim(AnimatorParams::Cutting, on);
}

void PlayerCowboy::OnSetTarget() {
    FieldOfView* view = _FieldOfView.Get();
    if (!view || view->target.empty()) {
        HideTools();
        return;
    }
    // Only the single nearest entry is considered: if it carries no Resource, the next nearest is
    // not tried.
    Transform* nearest = Extentions::FindNearest(view->target, *CachedTransform).Get();
    Resource* resource = nearest ? nearest->GetSceneObject().GetComponent<Resource>() : nullptr;
    if (!resource || PlayerIsSteering()) return;
    // Compared before nearestResource is overwritten, so the old tool is hidden only when the
    // resource changes and does not flicker when the same one is chosen again.
    if (nearestResource.Get() != resource) HideTools();
    nearestResource = resource;
    tween::Tween::LookAt(*CachedTransform, resource->GetTransform().Position(), kLookSeconds, /*yOnly=*/true)
        .SetId(TweenID::PlayerLookAt);
    // The type's number is the index into tools. The size check covers a short list: with two
    // entries, kind 2 shows no tool, but the cutting still starts.
    const auto kind = static_cast<std::size_t>(resource->_ResourceType);
    if (kind < tools.size())
        if (SceneObject* tool = tools[kind].Get()) Extentions::Show(*tool);
    if (Animator* a = Anim.Get()) a->Play(ResourceTypeName(resource->_ResourceType));
    // Comes after the tool is shown, because SetCutting skips the shears' animator while its
    // object is inactive in the hierarchy.
    SetCutting(true);
}

void PlayerCowboy::CutResource() {
    Resource* resource = nearestResource.Get();
    if (!resource) return;
    game_result::Vibrate();
    // The resource is read again below for its type, so this call must leave the object alive.
    resource->OnCutResource(true);
    if (ParticleSystem* fx = impactEffect.Get()) fx->Play();
    if (resource->_ResourceType != ResourceType::Berry)
        if (ParticleSystem* fx = slashEffect.Get()) fx->Play();
}

void PlayerCowboy::CutResourceCallback(Transform* felled) {
    if (FieldOfView* view = _FieldOfView.Get()) {
        auto& list = view->target;
        auto it = std::find(list.begin(), list.end(), Ref<Transform>(felled));
        if (it != list.end()) {
            // The felled entry has to go before OnSetTarget runs, or it could be picked as the
            // nearest again. A transform that was not listed leaves the cutting flag as it is, but
            // a new choice is still made.
            list.erase(it);
            SetCutting(false);
        }
    }
    OnSetTarget();
}

void PlayerCowboy::OnBattleScene() {
    if (SceneObject* w = _Weapons.Get()) Extentions::Show(*w);
    if (FieldOfView* view = _FieldOfView.Get()) view->viewRadius = kBattleViewRadius;
    if (Slider* s = healthSlider.Get()) {
        Extentions::Show(s->GetSceneObject());
        // Health on entry becomes the top of the bar, so it starts full: with a minimum of 0 and
        // an entry at 80, a later 60 shows as three quarters.
        s->maxValue = currentHealth;
        s->SetValueWithoutNotify(currentHealth);
    }
}

void PlayerCowboy::PlayerShoot() { game_result::Vibrate(); }

void PlayerCowboy::OnTakeDamage() {
    if (Slider* s = healthSlider.Get()) s->SetValueWithoutNotify(currentHealth);
    // The label drops the fraction that the slider keeps: 42.9 reads 42, and 0.6 reads 0 although
    // some health is left.
    if (Text* label = healthSliderText.Get()) label->SetText(std::to_string(static_cast<int>(std::trunc(currentHealth))));
}

}  // namespace gulch
