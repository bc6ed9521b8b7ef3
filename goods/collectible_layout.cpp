/*
 * Runs piles of goods as routines driven by the player's presence, and a coin source that feeds a
 * pile on a timer. Start loads the record and Restore rebuilds the items over the next frames,
 * while ItemCount already includes those still to come, so capacity checks and saves hold
 * meanwhile. Entering the trigger starts CollectRoutine, which moves items from the list to the
 * player's counter, or PutRoutine, which does the reverse; leaving stops it. A flying arrival
 * needs a fixed order: AddItem gives the root its slot, HideVisual hides the picture, and
 * DropToLayout flies it in.
 */
#include "goods/collectible_layout.h"

#include "frame/constants.h"
#include "frame/extentions.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/feedback.h"
#include "goods/records.h"
#include "goods/ui_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/layout/layout_components.h"
#include "platform/physics/collider_components.h"
#include "platform/tween/tween.h"
#include "platform/ui/slider.h"
#include "player/player_controller.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(CountData) {
    t.Field("FileName", &CountData::FileName);
    t.Field("TotalCount", &CountData::TotalCount);
    t.Field("MaxCount", &CountData::MaxCount);
    t.Field("Counts", &CountData::Counts);
}

GULCH_DEFINE(CollectibleLayout) {
    t.Field("_CollectibleType", &CollectibleLayout::_CollectibleType);
    t.Field("maxCollectibles", &CollectibleLayout::maxCollectibles);
    t.Field("isCollected", &CollectibleLayout::isCollected);
    t.Field("_Collectibles", &CollectibleLayout::_Collectibles);
    t.Field("collectibleLayout", &CollectibleLayout::collectibleLayout);
    t.Field("fullWarning", &CollectibleLayout::fullWarning);
    t.Field("audioSource", &CollectibleLayout::audioSource);
    t.Field("countData", &CollectibleLayout::countData);
    t.Field("isPutCollectible", &CollectibleLayout::isPutCollectible);
    t.Field("enumeratorTime", &CollectibleLayout::enumeratorTime);
    t.Field("CachedID", &CollectibleLayout::CachedID);
    t.Op("CheckQty", &CollectibleLayout::CheckQty);
    t.Op("UpgradeLayout", &CollectibleLayout::UpgradeLayout);
    t.Op("SaveData", &CollectibleLayout::SaveData);
    t.Op("ItemCount", &CollectibleLayout::ItemCount);
}

GULCH_DEFINE(Bank) {
    t.Field("_collectibleLayout", &Bank::_collectibleLayout);
    t.Field("interval", &Bank::interval);
    t.Field("spawnPoint", &Bank::spawnPoint);
    t.Field("slider", &Bank::slider);
}

namespace {
Transform* PlayerTransform() {
    PlayerController* p = Manager::PlayerController();
    return p ? &p->GetTransform() : nullptr;
}
// Hides the visual child alone: the root stays active and keeps its place in the grid until
// DropToLayout shows the picture.
void HideVisual(Collectible& item) {
    if (Transform* v = item.Visual()) v->GetSceneObject().SetActive(false);
}
}  // namespace

void CollectibleLayout::Awake() {
    CachedBehaviour::Awake();
    CachedID = GetInstanceID();
}

void CollectibleLayout::Start() {
    CachedID = GetInstanceID();
    // With nothing stored, countData keeps the values it already has, so they decide a new pile's
    // capacity and contents.
    goods::LoadRecord(countData.FileName, countData);
    // A record edited or written by a broken build must not make a pile that
    // holds more than it can, or a negative one.
    countData.MaxCount = std::max(countData.MaxCount, 0);
    // MaxCount is raised to zero first because std::clamp needs an upper bound no lower than the
    // lower one. With a capacity of 10, a stored total of 12 becomes 10 and -3 becomes 0.
    countData.TotalCount = std::clamp(countData.TotalCount, 0, countData.MaxCount);
    maxCollectibles = countData.MaxCount;
    ReserveRoom();
    // Each item starts at a worth of 1 and the stored list then overwrites what it covers: a total
    // of 4 with Counts {5, 2} gives {5, 2, 1, 1}. Entries beyond the total are ignored.
    pendingCounts_.assign(std::size_t(countData.TotalCount), 1);
    for (std::size_t i = 0; i < pendingCounts_.size() && i < countData.Counts.size(); ++i)
        pendingCounts_[i] = countData.Counts[i];
    restored_ = 0;
    if (!pendingCounts_.empty()) StartRoutine(Restore());
}

// The kind's index picks the pool asset, so collectibleSO must be in enum order. Returns nullptr
// without a pool manager, when the list is too short for this kind, or when the pooled object is
// not a Collectible.
Collectible* CollectibleLayout::TakeFromPool() {
    PoolManager* pools = Manager::PoolManager();
    const int kind = IndexOf(_CollectibleType);
    if (!pools || kind >= int(pools->collectibleSO.size())) return nullptr;
    return dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[std::size_t(kind)]));
}

// The grid is arranged on the spot because DropToLayout sets the visual child's start in world
// space; a root that moved to its slot later would drag that start along.
void CollectibleLayout::ArrangeNow() {
    Transform* parent = collectibleLayout.Get();
    if (!parent) return;
    if (auto* grid = parent->GetSceneObject().GetComponent<LayoutGroup>()) grid->Arrange();
}

// Does not check the capacity; that is up to the caller. The item's own tweens are killed first,
// or an idle bob would pull the root out of its slot, and the scale is reset because a resource
// drop starts at half size.
void CollectibleLayout::AddItem(Collectible* item) {
    if (!item) return;
    Tween::Kill(item->CachedID);
    _Collectibles.push_back(item);
    if (Transform* parent = collectibleLayout.Get()) item->GetTransform().SetParent(parent, false);
    item->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
    item->GetTransform().SetLocalScale(Vec3(1.f));
    ArrangeNow();
}

// References whose item is gone are dropped on the way, so nullptr means no live item is left in
// the list. While restoring, that can happen with ItemCount still above zero, as waiting items
// cannot be taken.
Collectible* CollectibleLayout::TakeLast() {
    while (!_Collectibles.empty()) {
        Collectible* item = _Collectibles.back().Get();
        _Collectibles.pop_back();
        if (item) return item;
    }
    return nullptr;
}

Routine CollectibleLayout::Restore() {
    co_await NextFrame{};
    while (restored_ < pendingCounts_.size()) {
        Collectible* item = TakeFromPool();
        if (!item) {
            log::Error("Pile '{}' has no pool for its goods; {} items are not restored", countData.FileName,
                       pendingCounts_.size() - restored_);
            // Forgetting the rest stops ItemCount from holding room for items that will not
            // arrive.
            pendingCounts_.clear();
            restored_ = 0;
            co_return;
        }
        // The index advances and the item joins the list with no wait between, so ItemCount does
        // not change: with 5 stored and 2 rebuilt it is 2 + (5 - 2) = 5.
        item->count = pendingCounts_[restored_++];
        AddItem(item);
        // Gives the visual child the pose that a finished DropToLayout leaves, since a restored
        // item makes no flight.
        if (Transform* v = item->Visual()) {
            v->SetLocalPosition(Vec3(0.f));
            v->SetLocalRotation(item->dropLayoutRotation);
            v->GetSceneObject().SetActive(true);
        }
        item->SpawnToLayout(false);
        co_await NextFrame{};
    }
    // Both are reset in one step because ItemCount subtracts one from the other; an empty list
    // with restored_ still at 5 would count five items too few.
    pendingCounts_.clear();
    restored_ = 0;
}

bool CollectibleLayout::CheckQty() {
    bool room = ItemCount() < maxCollectibles;
    if (SceneObject* w = fullWarning.Get()) w->SetActive(!room);
    return room;
}

// The new capacity reaches the record with the next SaveData, which copies maxCollectibles into
// it.
void CollectibleLayout::UpgradeLayout(int count) {
    maxCollectibles += count;
    ReserveRoom();
}

void CollectibleLayout::ReserveRoom() {
    const auto room = static_cast<std::size_t>(std::max(maxCollectibles, 0));
    _Collectibles.reserve(room);
    // Reserves for the present children plus the free places: capacity 20 with 8 items and 9
    // children gives 9 + 20 - 8 = 21. The min keeps the unsigned subtraction from wrapping when
    // the pile holds more than its capacity.
    if (Transform* parent = collectibleLayout.Get())
        parent->ReserveChildren(static_cast<std::size_t>(parent->ChildCount()) + room - std::min(room, _Collectibles.size()));
}

void CollectibleLayout::OnTriggerEnter(Collider& other) {
    if (isCollected || !other.CompareTag(Tags::PLAYER)) return;
    isCollected = true;
    Tween::Kill(CachedID);
    if (UIManager* ui = Manager::UIManager()) ui->ToggleUI(IndexOf(_CollectibleType));
    if (isPutCollectible) {
        _OnCollectingMoney = StartRoutine(PutRoutine());
    } else {
        // CollectRoutine reads enumeratorTime anew for each wait, so this tween is what speeds the
        // handover up, from 0.1 s to 0.001 s over 2 s. SetFrom makes each visit start slowly
        // again.
        Tween::To(enumeratorTime, 0.001f, 2.f).SetFrom(0.1f).SetId(CachedID).SetTarget(this);
        _OnCollectingMoney = StartRoutine(CollectRoutine());
        if (SceneObject* w = fullWarning.Get()) w->SetActive(false);
    }
}

void CollectibleLayout::OnTriggerExit(Collider& other) {
    if (!isCollected || !other.CompareTag(Tags::PLAYER)) return;
    Tween::Kill(CachedID);
    isCollected = false;
    // The routine can be stopped at any of its waits, so both routines finish moving a unit
    // between pile and counter before they wait.
    StopRoutine(_OnCollectingMoney);
}

// Keeps running on an empty pile, so items added while the player stands there are handed over
// too. The item leaves the list and is credited in one step, and its release hangs on the jump
// tween, so stopping the routine does not strand it.
Routine CollectibleLayout::CollectRoutine() {
    while (isCollected) {
        Transform* player = PlayerTransform();
        if (player) {
            if (Collectible* item = TakeLast()) {
                Tween::Kill(item->CachedID);
                item->GetTransform().SetParent(player);
                if (UIManager* ui = Manager::UIManager()) ui->OnCollectCollectible(item);
                Tween::LocalJump(item->GetTransform(), {0, 1, 0}, 1.f, 1, 0.2f).OnComplete([item] { item->Release(); });
                Feedback::PlayAudio(audioSource.Get());
                Feedback::Vibrate();
            }
        }
        // The interval tween lowers enumeratorTime continuously: a plain wait,
        // not a cached one, or the cache would grow by one entry per item.
        co_await WaitForSeconds{enumeratorTime};
    }
}

// Each branch that cannot place an item waits before it continues; without that wait the loop
// would spin forever inside one frame.
Routine CollectibleLayout::PutRoutine() {
    const int index = IndexOf(_CollectibleType);
    while (isCollected) {
        if (ItemCount() >= maxCollectibles) {
            co_await Helper::WaitFor(1.f);
            if (SceneObject* w = fullWarning.Get()) w->SetActive(true);
            continue;
        }
        UIManager* ui = Manager::UIManager();
        if (!ui || ui->Count(index) <= 0) {
            co_await Helper::WaitFor(0.1f);
            continue;
        }
        // Taken before the counter is lowered, so a pool with nothing to give costs the player no
        // goods.
        Collectible* item = TakeFromPool();
        if (!item) {
            co_await Helper::WaitFor(1.f);
            continue;
        }
        // The unit leaves the counter and its item lands in the pile in one
        // step: leaving the zone at any moment after this keeps both in step.
        AddItem(item);
        ui->SetCollectibleText(index, -1);
        CheckQty();
        HideVisual(*item);
        Transform* player = PlayerTransform();
        item->DropToLayout(player ? player->Position() : GetTransform().Position(), false);
        // The two waits make a pace of at most five items a second. The sound comes 0.1 s into the
        // 0.35 s flight, and the next item may start before this one has landed.
        co_await Helper::WaitFor(0.1f);
        Feedback::PlayAudio(audioSource.Get());
        Feedback::Vibrate();
        co_await Helper::WaitFor(0.1f);
    }
}

void CollectibleLayout::SaveData() {
    // Items still being restored belong to the pile as much as those rebuilt.
    countData.Counts.clear();
    countData.Counts.reserve(std::size_t(ItemCount()));
    for (const Ref<Collectible>& r : _Collectibles)
        if (Collectible* c = r.Get()) countData.Counts.push_back(c->count);
    // Starting at restored_ avoids saving rebuilt items twice and keeps the order oldest first:
    // with {5, 2, 1, 1} stored and two rebuilt, the list gives 5 and 2 and this adds 1 and 1.
    for (std::size_t i = restored_; i < pendingCounts_.size(); ++i) countData.Counts.push_back(pendingCounts_[i]);
    // Taken from the list just written, not from ItemCount, which would also count references
    // whose item is gone.
    countData.TotalCount = int(countData.Counts.size());
    countData.MaxCount = maxCollectibles;
    goods::SaveRecord(countData.FileName, countData);
}

void Bank::Start() { StartRoutine(Run()); }

// One pass waits for room, fills the slider over `interval` and pays one coin, so the slider rests
// at zero while the pile is full or missing.
Routine Bank::Run() {
    for (;;) {
        co_await WaitUntil{[this] {
            CollectibleLayout* pile = _collectibleLayout.Get();
            return pile && pile->ItemCount() < pile->maxCollectibles;
        }};
        if (Slider* s = slider.Get())
            sliderTween_ = Tween::Member<&Slider::Value, &Slider::SetValue>(*s, 1.f, interval).SetEase(Ease::Linear);
        co_await Helper::WaitFor(interval);
        // The wait and the tween end in the same frame; the tween's last step
        // must not fill the slider again after the reset.
        sliderTween_.Kill();
        if (Slider* s = slider.Get()) s->SetValue(0.f);
        CollectibleLayout* pile = _collectibleLayout.Get();
        PoolManager* pools = Manager::PoolManager();
        if (!pile || !pools || pools->collectibleSO.empty()) continue;
        // Slot 0 is CollectibleType::Coin; the pile's own kind is not consulted.
        auto* coin = dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[0]));
        if (!coin) {
            // A second wait on top of the one above: with an interval of 1 s, a pool without coins
            // is tried every 2 s.
            co_await Helper::WaitFor(interval);
            continue;
        }
        // Set explicitly because a reused item keeps the count of its last use.
        coin->count = 1;
        pile->AddItem(coin);
        HideVisual(*coin);
        Transform* from = spawnPoint.Get();
        coin->DropToLayout(from ? from->Position() : pile->GetTransform().Position(), false);
        pile->CheckQty();
    }
}

}  // namespace gulch
