/*
 * Drives a pad that is paid off by tweens. Awake settles the price list; Start builds the labels
 * and restores a pad paid earlier. When the player enters, StartDrain runs a tween for each entry
 * that can be paid, OnDrainValue moves units from the player's counter into that entry, and
 * OnDrainComplete checks the whole price, then schedules Celebrate, which calls UnlockItem.
 * Entries, lastValue_ and drains are matched by index, so the list must keep its size and order
 * after Awake. Once isUnlock is set, triggers and canvas changes are ignored.
 */
#include "goods/unlockable.h"

#include "frame/constants.h"
#include "frame/extentions.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/feedback.h"
#include "goods/records.h"
#include "goods/ui_manager.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/particle_system.h"
#include "platform/ui/graphic.h"
#include "player/player_controller.h"

#include <algorithm>

namespace gulch {

// The label is made at start and never saved: it is not declared.
GULCH_DEFINE(RequiredCollectible) {
    t.Field("CollectibleType", &RequiredCollectible::CollectibleType);
    t.Field("Qty", &RequiredCollectible::Qty);
    t.Field("MaxQty", &RequiredCollectible::MaxQty);
    t.Field("UnlockPending", &RequiredCollectible::UnlockPending);
}

GULCH_DEFINE(UnlockRequirement) {
    t.Field("FileName", &UnlockRequirement::FileName);
    t.Field("RequiredCollectibles", &UnlockRequirement::RequiredCollectibles);
}

GULCH_DEFINE(Unlockable) {
    t.Field("UnlockEvent", &Unlockable::UnlockEvent);
    t.Field("OnUnlockItem", &Unlockable::OnUnlockItem);
    t.Field("bc", &Unlockable::bc);
    t.Field("confetti", &Unlockable::confetti);
    t.Field("unlockableCanvas", &Unlockable::unlockableCanvas);
    t.Field("unlockable", &Unlockable::unlockable);
    t.Field("lockCanvas", &Unlockable::lockCanvas);
    t.Field("isTriggered", &Unlockable::isTriggered);
    t.Field("isUnlock", &Unlockable::isUnlock);
    t.Field("_UnlockRequirement", &Unlockable::_UnlockRequirement);
    t.Field("unlockRequirementLayout", &Unlockable::unlockRequirementLayout);
    t.Field("requireSlider", &Unlockable::requireSlider);
    t.Field("unlockableName", &Unlockable::unlockableName);
    t.Op("SetName", &Unlockable::SetName);
    t.Op("UnlockItem", &Unlockable::UnlockItem);
    t.Op("UnlockableCanvas", &Unlockable::UnlockableCanvas);
    t.Op("LockCanvas", &Unlockable::LockCanvas);
    t.Op("SaveData", &Unlockable::SaveData);
    t.Op("IsPaid", &Unlockable::IsPaid);
    t.Op("PaidShare", &Unlockable::PaidShare);
}

namespace {
// An unset reference is skipped, so a pad may lack any of its canvases.
void Show(const Ref<Transform>& t, bool on) {
    if (Transform* x = t.Get()) x->GetSceneObject().SetActive(on);
}
}  // namespace

void Unlockable::Awake() {
    CachedBehaviour::Awake();
    // Must be set before a drain starts: StartDrain tags its tweens with this id and OnTriggerExit
    // kills by it.
    drainId_ = "Unlocking_" + std::to_string(GetInstanceID());
    const std::string& file = _UnlockRequirement.FileName;
    std::vector<RequiredCollectible> stored;
    if (goods::LoadRecord(file, stored)) {
        if (Acceptable(stored)) {
            _UnlockRequirement.RequiredCollectibles = std::move(stored);
        } else {
            log::Warning("Unlock pad '{}': the stored price is empty or damaged; the scene's price is kept", file);
        }
    }
    // Sized only now, because a stored list may differ in length from the scene's.
    lastValue_.assign(_UnlockRequirement.RequiredCollectibles.size(), 0);
    UpdateFill();
}

// A stored price replaces the scene's only when it is one: a list with at
// least one kind, every kind known, every full price positive and no amount
// above it. Anything else (an empty list, a hand-edited file) would unlock
// the pad for nothing or for a wrong amount.
bool Unlockable::Acceptable(const std::vector<RequiredCollectible>& stored) const {
    if (stored.empty()) return false;
    // Qty 30 of MaxQty 100 passes and 120 of 100 fails; a Qty of 0 passes, as that kind is simply
    // paid.
    for (const RequiredCollectible& r : stored)
        if (!IsCollectibleType(IndexOf(r.CollectibleType)) || r.MaxQty <= 0 || r.Qty > r.MaxQty) return false;
    return true;
}

void Unlockable::Start() {
    UIManager* ui = Manager::UIManager();
    RequiredCollectibleUI* labelTemplate = ui ? ui->_ComponentUITemplate.Get() : nullptr;
    bool pending = false;
    for (RequiredCollectible& r : _UnlockRequirement.RequiredCollectibles) {
        // Read and cleared ahead of the label checks, so a pad without a template or layout still
        // learns that its celebration is due. SaveData gives every entry the same flag, so one set
        // entry is enough.
        pending = pending || r.UnlockPending;
        r.UnlockPending = false;
        if (!labelTemplate || !unlockRequirementLayout) continue;
        SceneObject* copy = Engine::Get().Instantiate(labelTemplate->GetSceneObject(), unlockRequirementLayout.Get());
        auto* label = copy->GetComponent<RequiredCollectibleUI>();
        if (!label) continue;
        if (Text* qty = label->qtyText.Get()) qty->SetText(Helper::Abbreviate(r.Qty));
        const auto kind = std::size_t(IndexOf(r.CollectibleType));
        // A kind without a sprite keeps the template's image; a negative index becomes huge as
        // size_t and fails this bound too.
        if (Image* img = label->_Image.Get(); img && kind < ui->CollectibleUIImages.size())
            img->SetSprite(ui->CollectibleUIImages[kind]);
        r._CollectibleUI = label;
    }
    // An empty scene list counts as paid, so such a pad unlocks right here.
    if (!IsPaid()) return;
    if (pending) {
        // Paid in the last session, but the game stopped before the celebration ran.
        isUnlock = true;
        Celebrate();
    } else {
        // Restores the unlocked look and raises UnlockEvent alone; OnUnlockItem belongs to
        // Celebrate.
        UnlockItem();
    }
}

void Unlockable::SetName(std::string name) {
    if (Text* t = unlockableName.Get()) t->SetText(std::move(name));
}

// Each kind has to reach 0 by itself; a surplus in one does not cover another, although PaidShare
// adds them together.
bool Unlockable::IsPaid() const {
    for (const RequiredCollectible& r : _UnlockRequirement.RequiredCollectibles)
        if (r.Qty > 0) return false;
    return true;
}

float Unlockable::PaidShare() const {
    // Sums are 64-bit so that several large prices cannot overflow int. With 30 of 100 and 0 of 50
    // still to pay, s is 30 and m is 150, giving 120 / 150 = 0.8. The clamp matters when a Qty is
    // below 0, which would push the share past 1.
    long long s = 0, m = 0;
    for (const RequiredCollectible& r : _UnlockRequirement.RequiredCollectibles) {
        s += r.Qty;
        m += r.MaxQty;
    }
    if (m <= 0) return 1.f;  // nothing to pay: shown full
    return std::clamp(float(double(m - s) / double(m)), 0.f, 1.f);
}

int Unlockable::Remaining(int kind) const {
    for (const RequiredCollectible& r : _UnlockRequirement.RequiredCollectibles)
        if (IndexOf(r.CollectibleType) == kind) return r.Qty;
    return 0;
}

void Unlockable::UnlockItem() {
    Show(unlockableCanvas, false);
    Show(lockCanvas, false);
    Show(unlockable, true);
    if (BoxCollider* c = bc.Get()) c->SetEnabled(false);
    // Set before UnlockEvent, so a callback that calls UnlockableCanvas or LockCanvas finds the
    // pad final and changes nothing.
    isUnlock = true;
    UnlockEvent.Invoke();
}

void Unlockable::UnlockableCanvas() {
    // Also holds during the wait between the last payment and Celebrate, when isUnlock is already
    // true.
    if (isUnlock) return;
    Show(unlockableCanvas, true);
    Show(lockCanvas, false);
    Show(unlockable, false);
    if (BoxCollider* c = bc.Get()) c->SetEnabled(true);
}

void Unlockable::LockCanvas() {
    if (isUnlock) return;
    if (BoxCollider* c = bc.Get()) c->SetEnabled(false);
    Show(lockCanvas, true);
    Show(unlockableCanvas, false);
    Show(unlockable, false);
}

void Unlockable::OnTriggerEnter(Collider& other) {
    // isTriggered keeps a second enter event from starting a second set of drains. A drain that
    // ends short is not restarted while the player stays; leaving and entering again starts one
    // from the current Qty.
    if (isUnlock || isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    isTriggered = true;
    for (std::size_t i = 0; i < _UnlockRequirement.RequiredCollectibles.size(); ++i) StartDrain(i);
}

void Unlockable::OnTriggerExit(Collider& other) {
    if (isUnlock || !isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    isTriggered = false;
    // Only this pad's drains: a neighbour's zone may overlap ours.
    Tween::Kill(drainId_);
}

void Unlockable::StartDrain(std::size_t index) {
    UIManager* ui = Manager::UIManager();
    if (!ui) return;
    RequiredCollectible& r = _UnlockRequirement.RequiredCollectibles[index];
    const int kind = IndexOf(r.CollectibleType);
    const int c0 = ui->Count(kind);
    const int q0 = r.Qty;
    // Comes before the early return, so it also runs for a kind already paid or one the player has
    // none of.
    ui->ToggleUI(kind);
    if (c0 <= 0 || q0 <= 0) return;
    // The target is what the pad will still ask after taking all it can: holding 30 against 100
    // gives 70, holding 150 against 100 gives 0. The duration is the same for any amount, so
    // larger payments move faster.
    const int target = c0 < q0 ? q0 - c0 : 0;
    // OnStart stores the current Qty in lastValue_, the base for the first step in OnDrainValue; a
    // value left by an earlier drain would make that step wrong.
    Tween::To([this, index] { return _UnlockRequirement.RequiredCollectibles[index].Qty; },
              [this, index](int x) { OnDrainValue(index, x); }, target, 2.5f)
        .SetDelay(0.35f)
        .SetEase(Ease::InCubic)
        .SetId(drainId_)
        .SetTarget(this)
        .OnStart([this, index] { lastValue_[index] = _UnlockRequirement.RequiredCollectibles[index].Qty; })
        .OnComplete([this, index] { OnDrainComplete(index); });
}

// Each update moves only what the tween advanced since the last one, and never
// more than the player holds now: a pick-up during a drain is kept, and two
// drains of one kind cannot pay the same units twice.
void Unlockable::OnDrainValue(std::size_t index, int x) {
    UIManager* ui = Manager::UIManager();
    RequiredCollectible& r = _UnlockRequirement.RequiredCollectibles[index];
    const int wanted = lastValue_[index] - x;
    // Advances even when the player cannot cover the step, so a shortfall is not retried by this
    // drain. From 100 to 90 with 4 held, 4 units move and Qty becomes 96; the next step is
    // measured from 90, and the missing 6 stay owed until a later drain.
    lastValue_[index] = x;
    if (!ui || wanted <= 0) return;
    const int kind = IndexOf(r.CollectibleType);
    const int moved = std::min(wanted, std::max(ui->Count(kind), 0));
    if (moved <= 0) return;
    r.Qty -= moved;
    ui->SetCount(kind, ui->Count(kind) - moved);
    // One item for each update that moved something, not one per unit.
    SpawnFlyingItem(kind);
    if (RequiredCollectibleUI* label = r._CollectibleUI.Get())
        if (Text* t = label->qtyText.Get()) t->SetText(Helper::Abbreviate(r.Qty));
    UpdateFill();
}

void Unlockable::OnDrainComplete(std::size_t index) {
    UIManager* ui = Manager::UIManager();
    const int kind = IndexOf(_UnlockRequirement.RequiredCollectibles[index].CollectibleType);
    if (ui && ui->Count(kind) < 0) ui->SetCount(kind, 0);
    // Each kind's drain ends here. IsPaid stops those that finish while another kind is still
    // owed, and isUnlock stops a second celebration from being scheduled.
    if (!IsPaid() || isUnlock) return;
    isUnlock = true;
    Feedback::LogUnlockItem(_UnlockRequirement.FileName);
    celebrationPending_ = true;
    // Carries no drainId_, and OnTriggerExit returns early once isUnlock is set, so walking off
    // the pad does not cancel the celebration.
    Tween::DelayedCall(0.7f, [this] { Celebrate(); }).SetTarget(this);
}

void Unlockable::Celebrate() {
    // Cleared before the callbacks run, so a save made by one of them no longer stores
    // UnlockPending.
    celebrationPending_ = false;
    if (ParticleSystem* p = confetti.Get()) p->Play();
    if (PlayerController* player = Manager::PlayerController(); player && !player->happyEmoji.empty()) {
        if (ParticleSystem* emoji = Extentions::Random(player->happyEmoji).Get()) emoji->Play();
    }
    Feedback::PlaySound(SoundConstants::Clip_ActiveUnlockItem);
    Feedback::Vibrate();
    UnlockItem();
    // Follows UnlockItem, which has just made the object active. It grows from 0 and ends at scale
    // 1, whatever scale the scene gave it.
    if (Transform* shown = unlockable.Get()) {
        shown->SetLocalScale(Vec3(0.f));
        Tween::Scale(*shown, 1.f, 0.2f).SetEase(Ease::OutBack);
    }
    OnUnlockItem.Invoke();
}

// For show only: OnDrainValue has already moved the units, so an early return here loses the
// effect but no payment.
void Unlockable::SpawnFlyingItem(int kind) {
    PoolManager* pools = Manager::PoolManager();
    if (!pools || kind >= int(pools->collectibleSO.size())) return;
    auto* item = dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[std::size_t(kind)]));
    if (!item) return;
    item->GetTransform().SetParent(&GetTransform());
    if (PlayerController* player = Manager::PlayerController())
        item->GetTransform().SetPosition(player->GetTransform().Position() + Vec3(0, 1, 0));
    item->TweenMoney();
    Feedback::PlaySound(SoundConstants::Clip_Pop);
}

void Unlockable::UpdateFill() {
    Image* fill = requireSlider.Get();
    if (!fill) return;
    // Drains call this on every paying update; without the kill, several tweens would write the
    // same fill amount at once.
    fillTween_.Kill();
    fillTween_ = Tween::Member<&Image::FillAmount, &Image::SetFillAmount>(*fill, PaidShare(), 0.2f)
                     .SetId(TweenID::UnlockableSlider);
}

void Unlockable::SaveData() {
    std::vector<RequiredCollectible> record;
    record.reserve(_UnlockRequirement.RequiredCollectibles.size());
    for (const RequiredCollectible& r : _UnlockRequirement.RequiredCollectibles) {
        // Copied field by field to leave the label reference out. Qty is lowered as units move, so
        // a save in the middle of a drain holds exactly what has been paid so far.
        RequiredCollectible copy;
        copy.CollectibleType = r.CollectibleType;
        copy.Qty = r.Qty;
        copy.MaxQty = r.MaxQty;
        copy.UnlockPending = celebrationPending_;
        record.push_back(copy);
    }
    goods::SaveRecord(_UnlockRequirement.FileName, record);
}

}  // namespace gulch
