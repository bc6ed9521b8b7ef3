/*
 * Drives one combatant's fight as a chain of small steps. CheckTarget wakes once per view period
 * and calls SetTarget, which reads what the FieldOfView listed and then keeps, drops or picks a
 * target. ChooseTarget turns the body and raises the animator's Shooting flag, and the clip's
 * event leads back to Shoot. Hits enter through TakeDamage, which hands over to Die when health
 * runs out. isDead is the gate shared by the routine, Shoot, TakeDamage and OpponentOn, so Die
 * sets it before anything else; other cowboys let go of the body in CowboyDeathCallback.
 */
#include "battle/cowboy.h"

#include "battle/battle_controller.h"
#include "battle/field_of_view.h"
#include "battle/game_result.h"
#include "battle/player_cowboy.h"
#include "battle/weapon.h"
#include "frame/constants.h"
#include "frame/extentions.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "platform/core/random.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/scene_renderer.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "player/player_controller.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(Cowboy) {
    t.Field("_collider", &Cowboy::_collider);
    t.Field("target", &Cowboy::target);
    t.Field("_FieldOfView", &Cowboy::_FieldOfView);
    t.Field("_Weapon", &Cowboy::_Weapon);
    t.Field("_Team", &Cowboy::_Team);
    t.Field("_Renderer", &Cowboy::_Renderer);
    t.Field("currentHealth", &Cowboy::currentHealth);
    t.Field("maxHealth", &Cowboy::maxHealth);
    t.Field("isDead", &Cowboy::isDead);
    t.Field("CachedInstanceID", &Cowboy::CachedInstanceID);
    t.Field("isBattle", &Cowboy::isBattle);
    t.Op("SetIsBattle", &Cowboy::SetIsBattle);
    t.Op("Shoot", &Cowboy::Shoot);
    t.Op("TakeDamage", &Cowboy::TakeDamage);
    t.Op("CowboyDeathCallback", &Cowboy::CowboyDeathCallback);
}
GULCH_DEFINE(CowboyMember) {}
GULCH_DEFINE(EnemyCowboy) {}

namespace {

constexpr float kTurnSeconds = 0.2f;
constexpr float kFlashSeconds = 0.2f;
constexpr float kHideAfterDeath = 1.f;

}  // namespace

PlayerCowboy* Cowboy::PlayersCowboy() {
    PlayerController* p = Manager::PlayerController();
    return p ? p->_PlayerCowboy.Get() : nullptr;
}

bool Cowboy::PlayerIsSteering() {
    const PlayerController* p = Manager::PlayerController();
    return p && glm::length(p->_inputDir) > kSteeringThreshold;
}

bool Cowboy::IsPlayerCombatComponent() const { return PlayersCowboy() == this; }

void Cowboy::Awake() {
    // Overwrites any currentHealth loaded with the object, so a cowboy starts full whatever was
    // stored.
    currentHealth = maxHealth;
    NavAgent::Awake();
    StartRoutine(CheckTarget());
    CachedInstanceID = GetInstanceID();
    for (const Ref<Renderer>& r : _Renderer)
        if (Renderer* renderer = r.Get()) renderer->GetMaterial()->EnableKeyword("_MK_EMISSION");
}

Routine Cowboy::CheckTarget() {
    for (;;) {
        if (isDead) co_return;
        const FieldOfView* view = _FieldOfView.Get();
        const float delay = view ? view->delay : 0.2f;
        if (delay > 0.f) co_await Helper::WaitFor(delay);
        else co_await NextFrame{};
        // Tested again because the cowboy can die during the wait; otherwise a dead one would
        // still take one more target.
        if (isDead) co_return;
        SetTarget();
    }
}

Cowboy* Cowboy::OpponentOn(const Transform* t) const {
    if (!t) return nullptr;
    Cowboy* c = t->GetSceneObject().GetComponent<Cowboy>();
    // Filters out this cowboy itself, the dead and its own side, so a non-null result can be used
    // as a target without further tests.
    if (!c || c == this || c->isDead || c->_Team != Opposite(_Team)) return nullptr;
    return c;
}

void Cowboy::SetTarget() {
    FieldOfView* view = _FieldOfView.Get();
    // 1. The player never aims while walking.
    if (IsPlayerCombatComponent() && PlayerIsSteering()) {
        // Steering wins over a live target too, so the player's cowboy stops shooting at the next
        // check after the stick moves.
        SetNullTarget(true);
        return;
    }
    // 2. Nothing in view.
    if (!view || !view->isFound) {
        SetNullTarget(false);
        return;
    }
    // 3. Aiming at the player while another opponent is in view: take the
    // last such one listed, so the player is not everyone's only target.
    PlayerCowboy* player = PlayersCowboy();
    const Transform* playerTransform = player ? &player->GetTransform() : nullptr;
    if (playerTransform && target.Get() == playerTransform && view->target.size() >= 2) {
        for (const Ref<Transform>& entry : view->target)
            if (entry.Get() != playerTransform && OpponentOn(entry.Get())) target = entry;
    }
    // 4. A live target is kept until it dies or is dropped.
    if (Transform* current = target.Get()) {
        const Cowboy* c = current->GetSceneObject().GetComponent<Cowboy>();
        // A live target stays even if it is no longer listed, as long as the view finds something.
        // A target without a Cowboy component also stays, having no isDead to read.
        if (!c || !c->isDead) return;
        target = nullptr;
    }
    // 5.
    if (view->target.empty()) {
        SetNullTarget(false);
        return;
    }
    // 6. The player's cowboy cuts resources from here.
    OnSetTarget();
    // 7. Only a live cowboy of the other side can become the target.
    std::size_t opponents = 0;
    for (const Ref<Transform>& entry : view->target)
        if (OpponentOn(entry.Get())) ++opponents;
    // The view can list things that are no opponents. The target then stays empty, but
    // SetNullTarget is not called, since it would clear the Cutting flag that work begun in
    // OnSetTarget may rely on.
    if (opponents == 0) return;
    std::size_t pick = static_cast<std::size_t>(random::Range(0, static_cast<int>(opponents)));
    // The pick counts down over opponents alone, so other entries do not skew the odds. With a
    // view of rock, A, B, C there are 3 opponents and pick is 0, 1 or 2; for pick 1 the rock is
    // skipped, A lowers it to 0 and B is chosen.
    for (const Ref<Transform>& entry : view->target) {
        Cowboy* c = OpponentOn(entry.Get());
        if (!c) continue;
        if (pick-- == 0) {
            ChooseTarget(*c);
            return;
        }
    }
}

void Cowboy::ChooseTarget(Cowboy& opponent) {
    // 8. Stand and fight.
    if (NavMeshAgent* agent = Agent.Get(); agent && !IsPlayerCombatComponent()) {
        // The agent halts and its destination becomes the spot it stands on, replacing the old
        // goal. The player's cowboy is exempt, because its movement comes from the stick.
        agent->isStopped = true;
        SetDestination(CachedTransform->Position(), {});
    }
    target = &opponent.GetTransform();
    tween::Tween::LookAt(*CachedTransform, opponent.GetTransform().Position(), kTurnSeconds)
        .OnComplete([this] {
            // Both conditions are read when the turn ends, not when it starts: within those 0.2 s
            // the cowboy may die or lose its target, and must not start shooting then.
            if (!isDead && target.Get()) PlayAnim(AnimatorParams::Shooting, true);
        });
}

void Cowboy::SetNullTarget(bool killTween) {
    // Reads target before it is cleared below. A call that drops a live target therefore leaves
    // the tween and the tools alone; a later call that finds the target already empty kills the
    // tween and hides the tools.
    if (killTween && !target.Get()) {
        tween::Tween::Kill(TweenID::PlayerLookAt);
        if (PlayerCowboy* player = PlayersCowboy()) player->HideTools();
    }
    target = nullptr;
    if (Animator* a = Anim.Get()) a->Play("Movement");
    PlayAnim(AnimatorParams::Cutting, false);
    PlayAnim(AnimatorParams::Shooting, false);
    OnNullSetTarget();
}

void Cowboy::Shoot() {
    if (isDead) return;
    if (Weapon* w = _Weapon.Get()) w->Shoot(this);
    PlayerShoot();
}

void Cowboy::Flash(bool greyOut) {
    // A new hit ends the previous flash before starting its own.
    StopRoutine(flash_);
    flash_ = StartRoutine(FlashRoutine(greyOut));
}

// The emission goes from white to black in 0.2 s; a death then greys the body
// out over the next 0.2 s. A routine of the cowboy's own rather than tweens:
// nothing is allocated per hit, and it runs on after the behaviour is
// switched off at death.
Routine Cowboy::FlashRoutine(bool greyOut) {
    float t = 0.f;
    const float end = greyOut ? 2.f * kFlashSeconds : kFlashSeconds;
    for (;;) {
        // Fades over the first 0.2 s and then holds: at t = 0.1 k is 0.5 and the emission half
        // white, from t = 0.2 on k is 1 and the emission black.
        const float k = std::min(t / kFlashSeconds, 1.f);
        const Color emission(1.f - k, 1.f - k, 1.f - k, 1.f);
        for (const Ref<Renderer>& r : _Renderer) {
            Renderer* renderer = r.Get();
            if (!renderer) continue;
            Material* m = renderer->GetMaterial();
            m->SetColor("_EmissionColor", emission);
            // The clamp keeps saturation at 1 until the flash is over. At t = 0.3 it is 1 - 0.1 /
            // 0.2 = 0.5, and at 0.4 it reaches 0.
            if (greyOut) m->SetFloat("_Saturation", 1.f - std::clamp((t - kFlashSeconds) / kFlashSeconds, 0.f, 1.f));
        }
        // Tested after the colours are written, so a frame that overshoots the end still leaves
        // the exact final values on the material.
        if (t >= end) co_return;
        co_await NextFrame{};
        t += Engine::Get().GetTime().DeltaTime();
    }
}

void Cowboy::TakeDamage(float damage) {
    // A dead cowboy takes no damage: the death (and its channel) happens once.
    if (isDead) return;
    currentHealth -= damage;
    // Runs for the fatal hit as well; Die then replaces this flash with the one that greys the
    // body out.
    Flash(false);
    OnTakeDamage();
    if (currentHealth > 0.f) return;
    Die();
}

void Cowboy::Die() {
    isDead = true;
    // From here on, view searches whose targetMask lacks layer 0 no longer find the body.
    GetSceneObject().SetLayer(0);
    if (FieldOfView* view = _FieldOfView.Get()) {
        auto& list = view->target;
        list.erase(std::remove(list.begin(), list.end(), Ref<Transform>(CachedTransform.Get())), list.end());
    }
    if (BattleController* battle = Manager::BattleController())
        if (TransformEvent* channel = battle->CowboyDeath.Get()) channel->Raise(Ref<Transform>(CachedTransform.Get()));
    Ref<SceneObject> self(&GetSceneObject());
    // Holds a reference, not a plain pointer, and tests it when the call fires, because the object
    // may be destroyed within that second.
    tween::Tween::DelayedCall(kHideAfterDeath, [self] {
        if (SceneObject* o = self.Get()) o->SetActive(false);
    }).SetTarget(&GetSceneObject());
    // The upper bound is exclusive, so the clip number is 1 to 4.
    const int deathClip = random::Range(1, 5);
    if (Animator* a = Anim.Get()) a->ClearSkeletonBinding();
    PlayAnim(AnimatorParams::Death, static_cast<float>(deathClip));
    PlayAnim(AnimatorParams::Shooting, false);
    Flash(true);
    if (IsPlayerCombatComponent()) game_result::ReportLoss();
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
    if (NavMeshAgent* agent = Agent.Get()) agent->isStopped = true;
    SetEnabled(false);
}

void Cowboy::CowboyDeathCallback(Ref<Transform> deadCowboy) {
    // The first test matters when this cowboy has no target: an empty deadCowboy would equal the
    // empty target and run the response for nobody.
    if (!deadCowboy.Get() || deadCowboy != target) return;
    target = nullptr;
    PlayAnim(AnimatorParams::Shooting, false);
    OnCowboyDeathCallback();
}

}  // namespace gulch
