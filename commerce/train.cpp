/*
 * Drives a train through a repeating cycle of countdown, roll-in, stop and departure, with tweens
 * and delayed calls leading from one step to the next. Two saved flags, isWaiting and isGold, name
 * the phase, while finishOrder is counted up to totalOrder to find its end. phaseClosed_ lets a
 * phase end once, and leaving_ does the same for the departure. Wagons have to be set up before
 * orders are drawn or reports are checked, because only active wagons take part.
 */
#include "commerce/train.h"

#include "commerce/buggy.h"
#include "commerce/tween_animation.h"
#include "frame/constants.h"
#include "goods/feedback.h"
#include "goods/records.h"
#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(TrainBuggy) {
    t.Field("isReadyToUnlock", &TrainBuggy::isReadyToUnlock);
    t.Field("isUnlock", &TrainBuggy::isUnlock);
}

GULCH_DEFINE(TrainData) {
    t.Field("coolDown", &TrainData::coolDown);
    t.Field("isWaiting", &TrainData::isWaiting);
    t.Field("isGold", &TrainData::isGold);
    t.Field("_TrainBuggies", &TrainData::_TrainBuggies);
}

GULCH_DEFINE(Train) {
    t.Field("from", &Train::from);
    t.Field("station", &Train::station);
    t.Field("to", &Train::to);
    t.Field("speed", &Train::speed);
    t.Field("coolDown", &Train::coolDown);
    t.Field("_Buggies", &Train::_Buggies);
    t.Field("_TrainData", &Train::_TrainData);
    t.Field("smoke", &Train::smoke);
    t.Field("_tweenAnimations", &Train::_tweenAnimations);
    t.Field("finishOrder", &Train::finishOrder);
    t.Field("totalOrder", &Train::totalOrder);
    t.Field("_audioSource", &Train::_audioSource);
    t.Field("countdownText", &Train::countdownText);
    t.Field("countdownBoard", &Train::countdownBoard);
    t.Op("UnlockBuggy", &Train::UnlockBuggy);
    t.Op("FinishBuggyOrder", &Train::FinishBuggyOrder);
    t.Op("FinishMoneyCollection", &Train::FinishMoneyCollection);
    t.Op("LeaveStation", &Train::LeaveStation);
    t.Op("SaveData", &Train::SaveData);
    t.Op("IsMoving", &Train::IsMoving);
    t.Op("SecondsLeft", &Train::SecondsLeft);
}

namespace {
// Set-up must come before the orders: GenerateOrders takes only wagons that SetUpBuggies has
// already made active, so kSetUpDelay has to stay below kPhaseDelay.
constexpr float kSetUpDelay = 0.2f;
constexpr float kPhaseDelay = 0.5f;
constexpr float kLabelDelay = 0.65f;
constexpr float kLabelTime = 0.35f;
}  // namespace

void Train::Start() {
    // The instance id keeps the tween ids of several trains apart, so killing one train's move or
    // countdown leaves the others running.
    const std::string id = std::to_string(GetInstanceID());
    countdownId_ = "TrainCountdown" + id;
    moveId_ = "TrainMove" + id;
    phaseId_ = "TrainPhase" + id;
    LoadData();
}

Buggy* Train::BuggyAt(std::size_t slot) const { return slot < _Buggies.size() ? _Buggies[slot].Get() : nullptr; }

// The active check is what keeps a wagon bought mid-visit out: UnlockBuggy sets only the flag, and
// the object stays hidden until SetUpBuggies runs.
bool Train::Joined(std::size_t slot) const {
    Buggy* b = BuggyAt(slot);
    return b && slot < _TrainData._TrainBuggies.size() && _TrainData._TrainBuggies[slot].isReadyToUnlock &&
           b->GetSceneObject().ActiveSelf();
}

void Train::UnlockBuggy(int index) {
    if (index < 0 || index >= int(_TrainData._TrainBuggies.size())) {
        log::Warning("Train has no wagon {} to unlock", index);
        return;
    }
    _TrainData._TrainBuggies[std::size_t(index)].isReadyToUnlock = true;
}

void Train::LoadData() {
    // Starts as a copy of the scene's values, so whatever the load leaves untouched keeps them.
    TrainData stored = _TrainData;
    goods::LoadRecord(kFileName, stored);
    // One slot per wagon: a record from a town with fewer wagons keeps the
    // scene's slots for the rest, extra slots are dropped.
    std::vector<TrainBuggy> slots = _TrainData._TrainBuggies;
    slots.resize(_Buggies.size());
    for (std::size_t i = 0; i < slots.size() && i < stored._TrainBuggies.size(); ++i) slots[i] = stored._TrainBuggies[i];
    stored._TrainBuggies = std::move(slots);
    // A NaN or infinite countdown would make the cast to int in SecondsLeft undefined, so bad
    // values become 0.
    if (!std::isfinite(stored.coolDown) || stored.coolDown < 0.f) stored.coolDown = 0.f;
    _TrainData = stored;

    // The counters are not part of TrainData, so they are rebuilt: totalOrder from the bought
    // slots here, finishOrder from the reports CheckPhaseDone asks for.
    totalOrder = 0;
    finishOrder = 0;
    for (std::size_t i = 0; i < _TrainData._TrainBuggies.size(); ++i) {
        TrainBuggy& slot = _TrainData._TrainBuggies[i];
        if (slot.isReadyToUnlock) {
            slot.isUnlock = true;
            ++totalOrder;
        }
        // A wagon not bought stays out of sight until an arrival after its purchase.
        if (Buggy* b = BuggyAt(i); b && !slot.isReadyToUnlock) b->GetSceneObject().SetActive(false);
    }
    if (_TrainData.isWaiting)
        ArriveWaiting();
    else
        StartCountdown();
}

void Train::SaveData() { goods::SaveRecord(kFileName, _TrainData); }

bool Train::IsMoving() const { return Tween::IsTweening(moveId_); }

int Train::SecondsLeft() const {
    if (_TrainData.isWaiting) return 0;
    // The small offset stops float noise from adding a second: 3.00005 shows 3, while 2.4 also
    // shows 3 and 59.2 shows 60.
    return int(std::ceil(_TrainData.coolDown - 1e-4f));
}

void Train::StartCountdown() {
    // An older countdown has to go first; two running at once would both write coolDown and both
    // call Arrive.
    Tween::Kill(countdownId_);
    ShowCountdown();
    // Linear, so the time left falls one second per second and a save mid-way
    // stores what the board shows.
    Tween::To(_TrainData.coolDown, 0.f, _TrainData.coolDown)
        .SetEase(Ease::Linear)
        .SetId(countdownId_)
        .SetTarget(this)
        .OnUpdate([this] { ShowCountdown(); })
        .OnComplete([this] { Arrive(); });
}

void Train::ShowCountdown() {
    if (SceneObject* board = countdownBoard.Get(); board && !board->ActiveSelf()) board->SetActive(true);
    const int left = std::max(SecondsLeft(), 0);
    // Runs on each tween update, but the text is rebuilt only when the whole second changes: 65
    // gives 1:05, 9 gives 0:09.
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    if (Text* text = countdownText.Get())
        text->SetText(std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60));
}

void Train::PlayMotion(bool on) {
    for (const Ref<TweenAnimation>& a : _tweenAnimations)
        if (TweenAnimation* anim = a.Get()) on ? anim->Play() : anim->Pause();
    if (AudioSource* audio = _audioSource.Get()) on ? audio->Play() : audio->Stop();
}

void Train::Arrive() {
    // A countdown shorter than the way out: the departure ends here, so the
    // wagons' loads turn into money before the train comes back.
    if (Tween::IsTweening(moveId_)) {
        Tween::Kill(moveId_);
        // Has to run before the lines below, since it stops the smoke and the motion that this
        // arrival starts again.
        OnDeparted();
    }
    leaving_ = false;
    phaseClosed_ = false;
    finishOrder = 0;
    if (SceneObject* board = countdownBoard.Get()) board->SetActive(false);
    if (ParticleSystem* s = smoke.Get()) s->Play();
    Tween::DelayedCall(kSetUpDelay, [this] { SetUpBuggies(); }).SetId(phaseId_).SetTarget(this);
    // isWaiting stays false until the train stops, so a save during the roll-in stores this full
    // countdown instead of 0.
    _TrainData.coolDown = coolDown;
    if (!_TrainData.isGold) Tween::DelayedCall(kPhaseDelay, [this] { GenerateOrders(); }).SetId(phaseId_).SetTarget(this);
    PlayMotion(true);
    Transform& t = GetTransform();
    Vec3 p = t.LocalPosition();
    p.x = from;
    t.SetLocalPosition(p);
    // The time follows from the distance: 40 units at speed 8 take 5 s. The floor of 0.01 keeps a
    // zero or negative speed out of the tween.
    Tween::LocalMoveAxis(t, 0, station, std::max(speed, 0.01f))
        .SetSpeedBased()
        .SetEase(Ease::InOutQuad)
        .SetUpdate(tween::UpdateKind::Fixed)
        .SetId(moveId_)
        .OnComplete([this] { OnArrived(); });
}

void Train::OnArrived() {
    Feedback::PlaySound(SoundConstants::Clip_TrainHorn);
    // Set before CheckPhaseDone, which returns at once while the train is not waiting. The check
    // GenerateOrders makes during the roll-in ends there for that reason and is repeated here.
    _TrainData.isWaiting = true;
    PlayMotion(false);
    if (!_TrainData.isGold) ScaleLabels(1.f, kLabelTime, 0.f, true);
    CheckPhaseDone();
}

// Resumes a saved stop: the train stands at the station at once and no new orders are drawn.
// CheckPhaseDone waits for the set-up, because Joined counts only active wagons.
void Train::ArriveWaiting() {
    leaving_ = false;
    phaseClosed_ = false;
    if (SceneObject* board = countdownBoard.Get()) board->SetActive(false);
    if (ParticleSystem* s = smoke.Get()) s->Play();
    Tween::DelayedCall(kSetUpDelay, [this] {
        SetUpBuggies();
        CheckPhaseDone();
    }).SetId(phaseId_).SetTarget(this);
    if (!_TrainData.isGold) ScaleLabels(1.f, kLabelTime, 0.f, true);
    Transform& t = GetTransform();
    Vec3 p = t.LocalPosition();
    p.x = station;
    t.SetLocalPosition(p);
}

void Train::SetUpBuggies() {
    const bool gold = _TrainData.isGold;
    for (std::size_t i = 0; i < _Buggies.size() && i < _TrainData._TrainBuggies.size(); ++i) {
        Buggy* b = BuggyAt(i);
        if (!b || !_TrainData._TrainBuggies[i].isReadyToUnlock) continue;
        b->GetSceneObject().SetActive(true);
        if (Transform* items = b->itemLayoutBase.Get()) items->GetSceneObject().SetActive(!gold);
        if (Transform* money = b->moneyLayoutBase.Get()) money->GetSceneObject().SetActive(gold);
        if (Collider* c = b->_Collider.Get()) {
            c->SetEnabled(false);
            if (_TrainData._TrainBuggies[i].isUnlock) c->SetEnabled(true);
        }
    }
}

void Train::GenerateOrders() {
    // Recounted for each goods visit: with three wagons of which two are bought and shown, it ends
    // at 2.
    totalOrder = 0;
    for (std::size_t i = 0; i < _Buggies.size() && i < _TrainData._TrainBuggies.size(); ++i) {
        if (!Joined(i)) continue;
        _TrainData._TrainBuggies[i].isUnlock = true;
        ++totalOrder;
        Buggy* b = BuggyAt(i);
        // A wagon joining the orders for the first time was set up with its
        // trigger off: it opens with its order.
        if (Collider* c = b->_Collider.Get()) c->SetEnabled(true);
        b->GenerateOrder();
    }
    CheckPhaseDone();
}

void Train::CheckPhaseDone() {
    if (!_TrainData.isWaiting || phaseClosed_) return;
    // A wagon reporting here can raise finishOrder and close the phase, so phaseClosed_ is read
    // again after the loop.
    for (std::size_t i = 0; i < _Buggies.size(); ++i)
        if (Joined(i)) BuggyAt(i)->ReportIfComplete();
    // No wagon takes part (none bought, or every order came out empty): the
    // phase is over at once instead of keeping the train for ever.
    if (phaseClosed_ || finishOrder < totalOrder) return;
    if (_TrainData.isGold)
        TurnToGoodsVisit();
    else
        AllOrdersFull();
}

void Train::FinishBuggyOrder() {
    // Reports outside a waiting goods visit, or after the phase has closed, are dropped. With
    // totalOrder 3, the third accepted report sends the train off.
    if (!AcceptsOrderReports() || phaseClosed_) return;
    finishOrder += 1;
    if (finishOrder >= totalOrder) AllOrdersFull();
}

void Train::AllOrdersFull() {
    if (phaseClosed_) return;
    // Closing first makes the horn and the departure happen once, even if more reports follow. The
    // labels start to shrink after 0.5 s, just as LeaveStation is due, and take another 0.35 s.
    phaseClosed_ = true;
    Feedback::PlaySound(SoundConstants::Clip_TrainHorn);
    ScaleLabels(0.f, kLabelTime, kPhaseDelay, false);
    Tween::DelayedCall(kPhaseDelay, [this] { LeaveStation(); }).SetId(phaseId_).SetTarget(this);
}

void Train::FinishMoneyCollection() {
    if (!AcceptsMoneyReports() || phaseClosed_) return;
    finishOrder += 1;
    if (finishOrder >= totalOrder) TurnToGoodsVisit();
}

void Train::TurnToGoodsVisit() {
    if (phaseClosed_) return;
    // Cleared before GenerateOrders, whose CheckPhaseDone branches on it: if it were still true, a
    // visit without orders would turn to goods again instead of letting the train leave.
    _TrainData.isGold = false;
    finishOrder = 0;
    for (const Ref<Buggy>& r : _Buggies) {
        Buggy* b = r.Get();
        if (!b) continue;
        b->isDone = false;
        if (Transform* items = b->itemLayoutBase.Get()) items->GetSceneObject().SetActive(true);
        if (Transform* money = b->moneyLayoutBase.Get()) money->GetSceneObject().SetActive(false);
    }
    // The new orders are drawn now, not after the pause the labels take: a
    // save in between must not find the paid visit's full orders again.
    GenerateOrders();
    // GenerateOrders may already have closed the phase and set the labels to shrink; growing them
    // then would work against that.
    if (!phaseClosed_) ScaleLabels(1.f, kLabelTime, kLabelDelay, true);
}

void Train::ScaleLabels(float scale, float seconds, float delay, bool show) {
    for (const Ref<Buggy>& r : _Buggies) {
        Buggy* b = r.Get();
        Transform* holder = b ? b->LabelHolder() : nullptr;
        if (!holder) continue;
        Tween::Scale(*holder, scale, seconds)
            .SetEase(show ? Ease::OutBack : Ease::InBack)
            .SetDelay(delay)
            .SetId(phaseId_);
    }
}

void Train::LeaveStation() {
    // isGold is toggled below, so a second call would flip it back and lose the money phase.
    // leaving_ blocks that until the next arrival.
    if (leaving_) return;
    leaving_ = true;
    phaseClosed_ = true;
    Tween::Kill(moveId_);
    finishOrder = 0;
    _TrainData.isWaiting = false;
    // The phase flips as the train pulls out: from here on the wagons save
    // their load as money to collect, so a restart mid-departure neither
    // forgets the pay nor asks for the delivered goods again.
    _TrainData.isGold = !_TrainData.isGold;
    for (const Ref<Buggy>& r : _Buggies)
        if (Buggy* b = r.Get()) b->StopItemOperation();
    _TrainData.coolDown = coolDown;
    StartCountdown();
    PlayMotion(true);
    Tween::LocalMoveAxis(GetTransform(), 0, to, std::max(speed, 0.01f))
        .SetSpeedBased()
        .SetEase(Ease::InOutQuad)
        .SetUpdate(tween::UpdateKind::Fixed)
        .SetId(moveId_)
        .OnComplete([this] { OnDeparted(); });
}

// Reached when the move out ends, or early from Arrive. isDone is cleared so that each wagon
// enters the next phase as not yet finished.
void Train::OnDeparted() {
    PlayMotion(false);
    for (const Ref<Buggy>& r : _Buggies) {
        Buggy* b = r.Get();
        if (!b) continue;
        b->isDone = false;
        b->SpawnMoney();
    }
    if (ParticleSystem* s = smoke.Get()) s->Stop();
}

}  // namespace gulch
