/*
 * Feeds horses one after another through a chain that restarts itself. SpawnPosition prepares the
 * markers and starts Pass, which calls LetHorseOut; the horse's arrival starts Eat, and the end of
 * Eat calls LetHorseOut again until spawned_ is as long as count. The flag horseOut_ keeps a
 * second horse from starting while one is out, whichever pass asks. Fed horses walk on through
 * callbacks of their own, beside the wait for the next horse.
 */
#include "battle/stable.h"

#include "battle/ally_cowboy.h"
#include "battle/halt_positions.h"
#include "battle/walk_to.h"
#include "flow/game_controller.h"
#include "frame/constants.h"
#include "frame/helper.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/slider.h"

#include <string>

namespace gulch {

GULCH_DEFINE(Stable) {
    t.Field("_horseAllies", &Stable::_horseAllies);
    t.Field("haltPositions", &Stable::haltPositions);
    t.Field("count", &Stable::count).Limit(0, 1000);
    t.Field("cowboysTemplate", &Stable::cowboysTemplate);
    t.Field("positionLayout", &Stable::positionLayout);
    t.Field("positionTemplate", &Stable::positionTemplate);
    t.Field("spawnPosition", &Stable::spawnPosition);
    t.Field("_collectibleLayout", &Stable::_collectibleLayout);
    t.Field("eatingPosition", &Stable::eatingPosition);
    t.Field("hayPosition", &Stable::hayPosition);
    t.Field("behindPoint", &Stable::behindPoint);
    t.Field("eatingSlider", &Stable::eatingSlider);
    t.Field("eatDuration", &Stable::eatDuration);
    t.Field("allyParent", &Stable::allyParent);
    t.Op("UpgradeSheriff", &Stable::UpgradeSheriff);
    t.Op("SpawnPosition", &Stable::SpawnPosition);
    t.Op("SpawnedCount", &Stable::SpawnedCount);
    t.Op("IsHorseOut", &Stable::IsHorseOut);
}

namespace {

void SetEating(HorseAlly& horse, bool on) {
    if (Animator* a = horse.HorseAnimator.Get()) a->SetBool(AnimatorParams::HorseEat, on);
}

}  // namespace

void Stable::Start() { SpawnPosition(); }

tween::TweenId Stable::UpgradeId() const {
    return std::string(TweenID::UpgradeSheriff) + "_" + std::to_string(GetInstanceID());
}

// Raising count does not wake a chain that has already ended; the delayed pass does. If a horse is
// out when that pass runs, its LetHorseOut returns at once, and the end of Eat picks up the new
// count instead.
void Stable::UpgradeSheriff(int upgradeCount) {
    count += upgradeCount;
    tween::Tween::Kill(UpgradeId());
    tween::Tween::DelayedCall(kPassDelay, [this] { SpawnPosition(); }).SetId(UpgradeId()).SetTarget(this);
}

void Stable::SpawnPosition() {
    // A stable still closed (behind its pad) runs its pass when it opens.
    if (!IsActiveAndEnabled()) return;
    if (Transform* layout = positionLayout.Get()) layout->GetSceneObject().SetActive(true);
    halt::Fill({&haltPositions, positionLayout.Get(), positionTemplate.Get()}, count);
    StartRoutine(Pass());
}

Routine Stable::Pass() {
    co_await Helper::WaitFor(kPassDelay);
    LetHorseOut();
}

void Stable::LetHorseOut() {
    if (horseOut_ || SpawnedCount() >= count) return;
    const HorseAlly* original = cowboysTemplate.Get();
    const Transform* door = spawnPosition.Get();
    Transform* eating = eatingPosition.Get();
    // Nothing has been changed up to here, so horseOut_ stays false and a later pass can try
    // again.
    if (!original || !door || !eating) {
        log::Error("Stable '{}' needs a horse template, a door and an eating place; no horse is let out",
                   GetSceneObject().GetName());
        return;
    }
    SceneObject* copy = Engine::Get().Instantiate(original->GetSceneObject(), door->Position(), door->Rotation());
    if (!copy) return;
    // Named by the order they come out, so that every horse has a path of its own.
    copy->SetName(original->GetSceneObject().GetName() + "_" + std::to_string(spawned_.size()));
    copy->GetTransform().SetParent(eating, true);
    copy->SetActive(true);
    auto* horse = copy->GetComponent<HorseAlly>();
    spawned_.emplace_back(horse);
    if (!horse) return;
    // Set before the walk begins, because walk::To can run its callback before it returns.
    horseOut_ = true;
    Ref<HorseAlly> h(horse);
    walk::To(*this, *horse, eating->Position(), [this, h] {
        HorseAlly* arrived = h.Get();
        if (!arrived) return;
        tween::Tween::LocalRotate(arrived->GetTransform(), QuatFromEuler(Vec3(0.f)), kTurnSeconds);
        StartRoutine(Eat(h));
    });
}

Routine Stable::Eat(Ref<HorseAlly> horse) {
    // 1. Wait for hay.
    co_await WaitUntil{[this] {
        const CollectibleLayout* pile = _collectibleLayout.Get();
        return pile && !pile->_Collectibles.empty();
    }};
    // 2. One bundle jumps to the horse.
    CollectibleLayout* pile = _collectibleLayout.Get();
    // May still be null after the wait, for instance if the pile is gone; the later steps then run
    // without a bundle.
    Collectible* hay = pile ? pile->TakeLast() : nullptr;
    if (pile)
        if (SceneObject* warning = pile->fullWarning.Get()) warning->SetActive(false);
    Ref<Collectible> bundle(hay);
    if (hay) {
        // Stops a tween still running under the bundle's own id, which would otherwise pull
        // against the jump below.
        tween::Tween::Kill(hay->CachedID);
        Transform& t = hay->GetTransform();
        t.SetParent(nullptr, true);
        t.SetRotation(QuatFromEuler(Vec3(0.f)));
        if (const Transform* at = hayPosition.Get()) tween::Tween::Jump(t, at->Position(), 2.f, 1, kHayJumpSeconds);
    }
    // Waits the full jump time even when there was no bundle or no landing place, so the rhythm
    // stays the same.
    co_await Helper::WaitFor(kHayJumpSeconds);
    // 3. Eat it while the slider fills.
    if (HorseAlly* h = horse.Get()) SetEating(*h, true);
    Slider* slider = eatingSlider.Get();
    if (slider) {
        slider->SetValue(0.f);
        slider->GetSceneObject().SetActive(true);
        // Runs for the same eatDuration as the wait below, at an even pace: with 2 s the slider
        // stands at 0.25 after half a second and reaches 1 as the meal ends.
        tween::Tween::Member<&Slider::Value, &Slider::SetValue>(*slider, 1.f, eatDuration).SetEase(tween::Ease::Linear);
    }
    co_await Helper::WaitFor(eatDuration);
    // 4. Done: the bundle goes back to its pool, the horse behind the stable.
    if ((slider = eatingSlider.Get())) {
        // Killed before the reset, or a last step of the tween could write the slider back up from
        // 0.
        tween::Tween::KillTarget(*slider);
        slider->SetValue(0.f);
        slider->GetSceneObject().SetActive(false);
    }
    if (Collectible* eaten = bundle.Get()) eaten->Release();
    if (HorseAlly* h = horse.Get()) {
        h->GetTransform().SetParent(allyParent.Get(), true);
        SetEating(*h, false);
        _horseAllies.push_back(horse);
        // This walk is not awaited: the delay for the next horse starts as the fed one sets off.
        // Without a behindPoint the horse heads straight for its halt position.
        if (const Transform* behind = behindPoint.Get()) walk::To(*this, *h, behind->Position(), [this, horse] {
            GoToHaltPosition(horse);
        });
        else GoToHaltPosition(horse);
    }
    co_await Helper::WaitFor(kNextHorseDelay);
    // 5.
    horseOut_ = false;
    LetHorseOut();
}

void Stable::GoToHaltPosition(Ref<HorseAlly> horse) {
    HorseAlly* h = horse.Get();
    // A horse that is gone takes no number, so the next one gets its marker.
    if (!h) return;
    ++GameController::horsePosition;
    // The first horse gets child 0, the second child 1. The number is used up even if no marker
    // comes back, and the horse then stays where it is.
    Transform* halt = halt::Child({&haltPositions, positionLayout.Get(), positionTemplate.Get()},
                                  static_cast<std::size_t>(nextHalt_++));
    if (!halt) return;
    walk::To(*this, *h, halt->Position(), [horse] {
        if (HorseAlly* parked = horse.Get())
            tween::Tween::Rotate(parked->GetTransform(), QuatFromEuler(Vec3(0.f)), kTurnSeconds);
    });
}

}  // namespace gulch
