/*
 * Moves goods from the player's counter into a tray and turns them into products on the store's
 * pile, using two coroutines that share the tray. Entering the trigger starts Intake after a
 * delay, and it takes units one by one until the player leaves. Process removes batches from the
 * tray and is not stopped by that exit, so goods left behind can still be worked off. isProcessing
 * admits one Process at a time. Both routines look the tray up again after a wait, because it may
 * be gone by then.
 */
#include "goods/resource_maker.h"

#include "frame/constants.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/feedback.h"
#include "goods/store.h"
#include "goods/ui_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/layout/layout_components.h"
#include "platform/physics/collider_components.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "player/player_controller.h"

namespace gulch {

GULCH_DEFINE(ResourceMaker) {
    t.Field("_CollectibleType", &ResourceMaker::_CollectibleType);
    t.Field("_ProcessCollectibleType", &ResourceMaker::_ProcessCollectibleType);
    t.Field("requireCollectible", &ResourceMaker::requireCollectible);
    t.Field("isTriggered", &ResourceMaker::isTriggered);
    t.Field("isProcessing", &ResourceMaker::isProcessing);
    t.Field("_CollectibleUI", &ResourceMaker::_CollectibleUI);
    t.Field("itemUILayout", &ResourceMaker::itemUILayout);
    t.Field("processPosition", &ResourceMaker::processPosition);
    t.Field("processSlider", &ResourceMaker::processSlider);
    t.Field("_Store", &ResourceMaker::_Store);
    t.Field("_CollectibleLayout", &ResourceMaker::_CollectibleLayout);
    t.Field("processTime", &ResourceMaker::processTime);
    t.Field("enumeratorTime", &ResourceMaker::enumeratorTime);
    t.Field("CachedID", &ResourceMaker::CachedID);
    t.Op("ResourceProcess", &ResourceMaker::ResourceProcess);
    t.Op("SetLabel", &ResourceMaker::SetLabel);
}

namespace {
// The pool list is indexed by the kind's number. A missing manager, a kind past the end of the
// list or a pooled object that is no Collectible gives null, which callers must check.
Collectible* FromPool(CollectibleType kind) {
    PoolManager* pools = Manager::PoolManager();
    const int index = IndexOf(kind);
    if (!pools || index >= int(pools->collectibleSO.size())) return nullptr;
    return dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[std::size_t(index)]));
}
}  // namespace

void ResourceMaker::Awake() {
    CachedBehaviour::Awake();
    CachedID = GetInstanceID();
    // Built from the instance id, so one station's kill cannot cancel another's delay. It also
    // differs from the plain CachedID used by the speed-up tween, so the two can be cancelled
    // separately.
    triggerId_ = std::string(TweenID::PlayerTrigger) + std::to_string(CachedID);
    // Process divides the tray's item count by this number, so 0 must never get that far; refused_
    // makes ResourceProcess return before a routine starts.
    if (requireCollectible < 1) {
        log::Error("Station '{}' turns {} items into one; it needs at least 1 and processes nothing",
                   GetSceneObject().GetName(), requireCollectible);
        refused_ = true;
    }
    Tween::DelayedCall(0.35f, [this] { SetUpLabel(); }).SetTarget(this);
}

void ResourceMaker::SetUpLabel() {
    UIManager* ui = Manager::UIManager();
    RequiredCollectibleUI* labelTemplate = ui ? ui->_ComponentUITemplate.Get() : nullptr;
    // With a label already assigned, or no template to copy, only the text is written; SetLabel
    // copes with a missing label.
    if (!labelTemplate || _CollectibleUI) {
        SetLabel();
        return;
    }
    SceneObject* copy = Engine::Get().Instantiate(labelTemplate->GetSceneObject(), itemUILayout.Get());
    auto* label = copy ? copy->GetComponent<RequiredCollectibleUI>() : nullptr;
    if (label) {
        const auto kind = std::size_t(IndexOf(_CollectibleType));
        if (Image* img = label->_Image.Get(); img && kind < ui->CollectibleUIImages.size())
            img->SetSprite(ui->CollectibleUIImages[kind]);
        _CollectibleUI = label;
    }
    SetLabel();
}

void ResourceMaker::SetLabel() {
    RequiredCollectibleUI* label = _CollectibleUI.Get();
    Text* text = label ? label->qtyText.Get() : nullptr;
    CollectibleLayout* tray = _CollectibleLayout.Get();
    if (!text || !tray) return;
    text->SetText(Helper::Abbreviate(tray->ItemCount()) + "/" + Helper::Abbreviate(tray->maxCollectibles));
}

void ResourceMaker::OnTriggerEnter(Collider& other) {
    if (isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    // Set at arrival, not when the intake begins, so a repeated enter event cannot schedule a
    // second start. Leaving within the 0.5 s cancels the start and costs the player nothing.
    isTriggered = true;
    Tween::Kill(triggerId_);
    Tween::DelayedCall(0.5f, [this] { StartIntake(); }).SetId(triggerId_).SetTarget(this);
}

void ResourceMaker::OnTriggerExit(Collider& other) {
    if (!isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    // Both stages must end here: the kill covers a start still pending, and StopRoutine an intake
    // already in the middle of a wait.
    Tween::Kill(triggerId_);
    isTriggered = false;
    StopRoutine(_DropItem);
}

void ResourceMaker::StartIntake() {
    // Stopping the old routine first keeps two intakes from draining the same counter at once.
    StopRoutine(_DropItem);
    _DropItem = StartRoutine(Intake());
    ResourceProcess();
    Tween::Kill(CachedID);
    // Each visit starts again at 0.1 s between items and reaches 0.001 s after two seconds. The
    // kill above keeps a tween from an earlier visit from writing the same field.
    Tween::To(enumeratorTime, 0.001f, 2.f).SetFrom(0.1f).SetId(CachedID).SetTarget(this);
}

// Each outer pass tries to move what the player holds, then pauses 0.3 s and looks again. This way
// a full tray that processing has since emptied, or goods gained meanwhile, are picked up without
// leaving the trigger. n is only an upper limit: if it was 5 and another zone empties the counter
// after the first unit, the pass ends at i = 1.
Routine ResourceMaker::Intake() {
    const int index = IndexOf(_CollectibleType);
    while (isTriggered) {
        UIManager* ui = Manager::UIManager();
        const int n = ui ? ui->Count(index) : 0;
        for (int i = 0; i < n; ++i) {
            CollectibleLayout* tray = _CollectibleLayout.Get();
            ui = Manager::UIManager();
            // The live counter before each unit: another zone may have drained it.
            if (!tray || !ui || ui->Count(index) <= 0 || !tray->CheckQty()) break;
            // Taken only after the checks on tray, counter and room, so no pooled item is left
            // without a place. The counter drops after the item is in the tray, so an empty pool
            // costs the player nothing.
            Collectible* item = FromPool(_CollectibleType);
            if (!item) break;
            // Counted into the tray and placed in one step.
            tray->AddItem(item);
            ui->SetCollectibleText(index, -1);
            SetLabel();
            if (Transform* v = item->Visual()) v->GetSceneObject().SetActive(false);
            PlayerController* player = Manager::PlayerController();
            item->DropToLayout(player ? player->GetTransform().Position() : GetTransform().Position(), false);
            Feedback::PlayAudio(tray->audioSource.Get());
            Feedback::Vibrate();
            // enumeratorTime is tweened: a plain wait, not a cached one.
            co_await WaitForSeconds{enumeratorTime};
        }
        co_await Helper::WaitFor(0.3f);
    }
}

void ResourceMaker::ResourceProcess() {
    if (isProcessing || refused_) return;
    // Set before the routine starts, so further requests during its one-second lead are ignored.
    // Process clears it when it finds the tray empty.
    isProcessing = true;
    StartRoutine(Process());
}

Routine ResourceMaker::Process() {
    co_await Helper::WaitFor(1.f);
    for (;;) {
        CollectibleLayout* tray = _CollectibleLayout.Get();
        // Emptiness is tested only between batches. A tray with too few items does not end the
        // routine; it waits below with isProcessing still set.
        if (!tray || tray->ItemCount() == 0) {
            co_await NextFrame{};
            isProcessing = false;
            co_return;
        }
        co_await WaitUntil{[this] {
            Store* store = _Store.Get();
            CollectibleLayout* pile = store ? store->_CollectibleLayout.Get() : nullptr;
            CollectibleLayout* t = _CollectibleLayout.Get();
            if (!pile || !t) return false;
            // Read into a variable first because CheckQty also shows or hides the pile's full
            // warning; behind the && it would be skipped whenever the tray is short.
            const bool room = pile->CheckQty();
            // Integer division: with requireCollectible 3, two items give 0 and the wait goes on,
            // while a third gives 1 and releases the batch.
            return room && int(t->_Collectibles.size()) / requireCollectible > 0;
        }};
        tray = _CollectibleLayout.Get();
        for (int i = 0; i < requireCollectible && tray; ++i) {
            Collectible* item = tray->TakeLast();
            if (!item) break;
            // Detached before the jump, since the tray's grid is arranged again below while this
            // item is still in the air.
            item->GetTransform().SetParent(nullptr, true);
            Vec3 to = processPosition ? processPosition->Position() : GetTransform().Position();
            // The item goes back to its pool on landing, 0.5 s later, while the loop moves on
            // after 0.1 s, so several can be in flight together.
            Tween::Jump(item->GetTransform(), to, 2.f, 1, 0.5f).OnComplete([item] { item->Release(); });
            SetLabel();
            Manager::UpdateLayout();
            if (Transform* base = tray->collectibleLayout.Get())
                if (auto* grid = base->GetSceneObject().GetComponent<LayoutGroup>()) grid->Arrange();
            co_await Helper::WaitFor(0.1f);
            tray = _CollectibleLayout.Get();
        }
        // Called for its effect on the tray's full warning, now that a batch has left; the result
        // is not needed.
        if (tray) tray->CheckQty();
        co_await Helper::WaitFor(0.25f);
        // The slider is display only. The wait below times the batch, so a station without a
        // slider works at the same pace.
        if (Slider* s = processSlider.Get()) {
            s->SetValue(0.f);
            Tween::Member<&Slider::Value, &Slider::SetValue>(*s, 1.f, processTime)
                .SetEase(Ease::Linear)
                .OnComplete([s] { s->SetValue(0.f); });
        }
        co_await WaitForSeconds{processTime};
        Store* store = _Store.Get();
        CollectibleLayout* pile = store ? store->_CollectibleLayout.Get() : nullptr;
        // The pool is asked only if there is a pile to receive the product.
        Collectible* product = pile ? FromPool(_ProcessCollectibleType) : nullptr;
        if (product && pile) {
            // A pooled item keeps the count its last holder gave it: a product is one unit.
            product->count = 1;
            pile->AddItem(product);
            if (Transform* v = product->Visual()) v->GetSceneObject().SetActive(false);
            const Vec3 from = processPosition ? processPosition->Position() : GetTransform().Position();
            product->DropToLayout(from, false);
        }
        co_await NextFrame{};
        // With 3 inputs and a processTime of 3, a batch takes about 0.3 + 0.25 + 3 + 0.4 = 3.95 s,
        // plus a frame and any wait for goods or room.
        co_await Helper::WaitFor(0.4f);
    }
}

}  // namespace gulch
