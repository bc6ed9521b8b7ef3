/*
 * Runs one wagon's cycle of taking goods, setting money aside and paying it out. Entering the
 * trigger starts, after a short delay, DropItems or CollectItems depending on the train's gold
 * flag; both wait for the train to stand, then move one item per interval. Deliveries by player
 * and helper meet in CountUnit, which advances qty, the goods list and the money list together.
 * OrderFinish and MoneyCollected tell the train and set isDone, which this code does not set back.
 * Awake loads the record and a second later starts Restore; until that ends, restoring_ holds back
 * ReportIfComplete.
 */
#include "commerce/buggy.h"

#include "commerce/shop.h"
#include "commerce/train.h"
#include "frame/constants.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/feedback.h"
#include "goods/records.h"
#include "goods/ui_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/core/random.h"
#include "platform/physics/collider_components.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "player/player_controller.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(BuggyData) {
    t.Field("FileName", &BuggyData::FileName);
    t.Field("qty", &BuggyData::qty);
    t.Field("maxQty", &BuggyData::maxQty);
}

// Not registered are the values worked out at run time: CachedID and enumeratorDefaultTime, which
// Awake sets, the two routine handles and restoring_.
GULCH_DEFINE(Buggy) {
    t.Field("_Train", &Buggy::_Train);
    t.Field("_Collider", &Buggy::_Collider);
    t.Field("_CollectibleType", &Buggy::_CollectibleType);
    t.Field("collectiblePrice", &Buggy::collectiblePrice);
    t.Field("_BuggyData", &Buggy::_BuggyData);
    t.Field("_CollectibleUI", &Buggy::_CollectibleUI);
    t.Field("itemLayoutBase", &Buggy::itemLayoutBase);
    t.Field("moneyLayoutBase", &Buggy::moneyLayoutBase);
    t.Field("itemUILayout", &Buggy::itemUILayout);
    t.Field("_Collectibles", &Buggy::_Collectibles);
    t.Field("moneyCollectibles", &Buggy::moneyCollectibles);
    t.Field("randomRange", &Buggy::randomRange);
    t.Field("isDone", &Buggy::isDone);
    t.Field("isTriggered", &Buggy::isTriggered);
    t.Field("enumeratorTime", &Buggy::enumeratorTime);
    t.Field("_AudioSource", &Buggy::_AudioSource);
    t.Op("GenerateOrder", &Buggy::GenerateOrder);
    t.Op("SpawnMoney", &Buggy::SpawnMoney);
    t.Op("SaveData", &Buggy::SaveData);
    t.Op("MoneyWorth", &Buggy::MoneyWorth);
    t.Op("MoneyCount", &Buggy::MoneyCount);
    t.Op("GoodsCount", &Buggy::GoodsCount);
}

namespace {
// Null when there is no pool manager, the kind has no entry, or the pooled object is not a
// Collectible, so callers must check. The kind's index picks the entry, so collectibleSO has to
// keep the order of the kinds.
Collectible* TakeFromPool(CollectibleType kind) {
    PoolManager* pools = Manager::PoolManager();
    const int index = IndexOf(kind);
    if (!pools || index < 0 || index >= int(pools->collectibleSO.size())) return nullptr;
    return dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[std::size_t(index)]));
}

// Puts a pooled item into a holder as a resting member of its layout.
void PlaceIn(Collectible& c, Transform* holder) {
    // A tween left from the item's previous use would go on changing it in its new place.
    Tween::Kill(c.CachedID);
    if (holder) c.GetTransform().SetParent(holder, false);
    c.GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
    c.GetTransform().SetLocalScale(Vec3(1.f));
    ArrangeHolder(holder);
}

// A reference whose item is gone is dropped without a release. Popping keeps the vector's
// capacity, so the room made by ReserveRoom survives from one order to the next.
void ReleaseAll(std::vector<Ref<Collectible>>& items) {
    while (!items.empty()) {
        if (Collectible* c = items.back().Get()) c->Release();
        items.pop_back();
    }
}

void SetActive(Transform* t, bool on) {
    if (t) t->GetSceneObject().SetActive(on);
}
}  // namespace

void Buggy::Awake() {
    CachedBehaviour::Awake();
    CachedID = GetInstanceID();
    // Kept because StartItemOperation shortens enumeratorTime; StopItemOperation puts this value
    // back.
    enumeratorDefaultTime = enumeratorTime;
    if (UIManager* ui = Manager::UIManager(); ui && !_CollectibleUI) {
        if (RequiredCollectibleUI* labelTemplate = ui->_ComponentUITemplate.Get()) {
            SceneObject* copy = Engine::Get().Instantiate(labelTemplate->GetSceneObject(), itemUILayout.Get());
            if (auto* label = copy ? copy->GetComponent<RequiredCollectibleUI>() : nullptr) {
                // A negative index becomes a huge unsigned number here, so the size check below
                // rejects it too.
                const auto kind = std::size_t(IndexOf(_CollectibleType));
                if (Image* img = label->_Image.Get(); img && kind < ui->CollectibleUIImages.size())
                    img->SetSprite(ui->CollectibleUIImages[kind]);
                _CollectibleUI = label;
            }
        }
    }
    SetUI();
    LoadData();
    ReserveRoom(static_cast<std::size_t>(std::max(randomRange.y, 0.f)) + 1);
    // Until its stored items are back the wagon is not complete, whatever its
    // lists say: the train's set-up must not take an empty list for collected money.
    restoring_ = true;
    // If the wagon is inactive by then, no routine starts and the flag is cleared directly; left
    // set, it would block ReportIfComplete for good.
    Tween::DelayedCall(1.f, [this] {
        if (GetSceneObject().ActiveInHierarchy())
            StartRoutine(Restore());
        else
            restoring_ = false;
    }).SetTarget(this);
}

void Buggy::LoadData() {
    BuggyData stored = _BuggyData;
    goods::LoadRecord(_BuggyData.FileName, stored);
    // The wagon keeps its own name whatever the record holds, so later saves go to the same
    // record.
    stored.FileName = _BuggyData.FileName;
    // A record edited by hand must not make an order below zero or a wagon
    // that rebuilds more items than its order holds.
    stored.maxQty = std::max(stored.maxQty, 0);
    // maxQty must be raised to zero first, since clamp needs its lower bound not above its upper.
    // A stored 70 of 50 becomes 50 of 50.
    stored.qty = std::clamp(stored.qty, 0, stored.maxQty);
    _BuggyData = stored;
    SetUI();
}

void Buggy::SaveData() {
    // On a gold visit Restore leaves qty at zero, so the number of money items left is taken from
    // the list. On a goods visit qty is already the delivered count.
    if (TrainIsGold()) _BuggyData.qty = int(moneyCollectibles.size());
    goods::SaveRecord(_BuggyData.FileName, _BuggyData);
}

// Without a train both checks are false: the wagon counts as on a goods visit, and its routines
// keep waiting.
bool Buggy::TrainIsGold() const { return _Train && _Train->_TrainData.isGold; }
bool Buggy::TrainIsWaiting() const { return _Train && _Train->_TrainData.isWaiting; }

Transform* Buggy::LabelHolder() const { return itemUILayout ? itemUILayout->Parent() : nullptr; }

void Buggy::SetUI() {
    RequiredCollectibleUI* label = _CollectibleUI.Get();
    Text* text = label ? label->qtyText.Get() : nullptr;
    if (!text) return;
    text->SetText(Helper::Abbreviate(_BuggyData.qty) + "/" + Helper::Abbreviate(_BuggyData.maxQty));
}

// Adds up what each item carries rather than multiplying by collectiblePrice, so money already put
// aside keeps the price it was made with. Three items made at 5 give 15.
int Buggy::MoneyWorth() const {
    int sum = 0;
    for (const Ref<Collectible>& c : moneyCollectibles)
        if (c) sum += c->count;
    return sum;
}

// Returns null before anything has changed if no coin can be had; otherwise the coin is already in
// moneyCollectibles on return.
Collectible* Buggy::MakeMoney() {
    Collectible* money = TakeFromPool(CollectibleType::Coin);
    if (!money) return nullptr;
    money->count = collectiblePrice;
    PlaceIn(*money, moneyLayoutBase.Get());
    if (Transform* v = money->Visual()) {
        v->SetLocalPosition(Vec3(0.f));
        v->GetSceneObject().SetActive(true);
    }
    moneyCollectibles.push_back(money);
    money->SpawnToLayout(false);
    return money;
}

void Buggy::CountUnit(Collectible& goods) {
    // The unit, its goods item and its money item are one step: a save or an
    // interruption right after it finds all three or none.
    _BuggyData.qty += 1;
    SetUI();
    PlaceIn(goods, itemLayoutBase.Get());
    // The item joins the pile at once with its visual hidden; for a player's delivery DropItems
    // calls DropToLayout on it a frame later.
    if (Transform* v = goods.Visual()) v->GetSceneObject().SetActive(false);
    _Collectibles.push_back(&goods);
    if (!MakeMoney())
        log::Error("Buggy '{}' has no money pool; a delivered unit is not paid", _BuggyData.FileName);
    Feedback::PlayAudio(_AudioSource.Get());
}

// The checks come before the first change, so a refused item still belongs to the helper. The unit
// that fills the order also reports it: at 39 of 40, this call makes it 40 and calls OrderFinish.
bool Buggy::AcceptHelperItem(Collectible& item) {
    if (!HasRoom() || !TrainIsWaiting() || TrainIsGold() || isDone) return false;
    CountUnit(item);
    if (!HasRoom()) OrderFinish();
    return true;
}

void Buggy::ReserveRoom(std::size_t units) {
    // Delivering a unit fills the goods list, the money list and both holders: room for a whole
    // order, made before it is loaded, so loading never grows them in the middle of play.
    if (_Collectibles.capacity() >= units && moneyCollectibles.capacity() >= units) return;
    _Collectibles.reserve(units);
    moneyCollectibles.reserve(units);
    // Children already under a holder come on top of the new units.
    for (Transform* holder : {itemLayoutBase.Get(), moneyLayoutBase.Get()})
        if (holder) holder->ReserveChildren(static_cast<std::size_t>(holder->ChildCount()) + units);
}

void Buggy::GenerateOrder() {
    if (Transform* holder = LabelHolder()) holder->SetLocalScale(Vec3(0.f));
    ReleaseAll(_Collectibles);
    _BuggyData.qty = 0;
    const int drawn = random::Range(int(randomRange.x), int(randomRange.y));
    // Integer division rounds down to tens: a draw of 47 orders 40, and the default range gives 20
    // to 50. A draw below ten gives an order of zero, which counts as full from the start.
    _BuggyData.maxQty = std::max(drawn / 10 * 10, 0);
    ReserveRoom(static_cast<std::size_t>(_BuggyData.maxQty));
    SetUI();
}

// Reads the train's phase, so the train must have switched it before calling. No money is made
// here: CountUnit and Restore did that, and moneyCollectibles is left alone.
void Buggy::SpawnMoney() {
    const bool gold = TrainIsGold();
    SetActive(itemLayoutBase.Get(), !gold);
    SetActive(moneyLayoutBase.Get(), gold);
    ReleaseAll(_Collectibles);
}

void Buggy::OrderFinish() {
    if (isDone) return;
    Train* train = _Train.Get();
    if (!train || !train->AcceptsOrderReports()) return;
    // Set before the call, so if the train calls back into this wagon it cannot report twice. When
    // the train refuses reports, the flag stays false and a later attempt can succeed.
    isDone = true;
    train->FinishBuggyOrder();
}

void Buggy::MoneyCollected() {
    if (isDone) return;
    Train* train = _Train.Get();
    if (!train || !train->AcceptsMoneyReports()) return;
    isDone = true;
    train->FinishMoneyCollection();
}

void Buggy::ReportIfComplete() {
    if (isDone || restoring_) return;
    if (TrainIsGold()) {
        // An empty list means the money is collected, which is why restoring_ is tested first:
        // before Restore has run, the list is empty as well.
        if (moneyCollectibles.empty()) MoneyCollected();
    } else if (!HasRoom()) {
        OrderFinish();
    }
}

void Buggy::OnTriggerEnter(Collider& other) {
    if (isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    isTriggered = true;
    Tween::Kill(CachedID);
    // The start waits half a second under CachedID, so a player who only crosses the volume
    // cancels it in OnTriggerExit.
    Tween::DelayedCall(0.5f, [this] { StartItemOperation(); }).SetId(CachedID).SetTarget(this);
}

void Buggy::OnTriggerExit(Collider& other) {
    if (!isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    // Ends a pending start as well as the tween on enumeratorTime, which would otherwise go on
    // shortening the interval after StopItemOperation has restored it.
    Tween::Kill(CachedID);
    isTriggered = false;
    StopItemOperation();
}

void Buggy::StopItemOperation() {
    StopRoutine(_DroppingItems);
    StopRoutine(_CollectingItem);
    enumeratorTime = enumeratorDefaultTime;
}

void Buggy::StartItemOperation() {
    // Stops a routine that is still running, so two cannot move items at once, and lets the
    // interval start from its default.
    StopItemOperation();
    if (TrainIsGold())
        _CollectingItem = StartRoutine(CollectItems());
    else
        _DroppingItems = StartRoutine(DropItems());
    // The routines read enumeratorTime at each wait, so the pauses shrink from 0.1 s towards 0.001
    // s within two seconds. The tween also runs while a routine is still waiting for the train.
    Tween::To(enumeratorTime, 0.001f, 2.f).SetId(CachedID).SetTarget(this);
}

Routine Buggy::DropItems() {
    // A player already standing there as the train rolls in starts once it stops.
    co_await WaitUntil{[this] { return TrainIsWaiting(); }};
    const int index = IndexOf(_CollectibleType);
    UIManager* ui = Manager::UIManager();
    // The stock at the start limits this run: with 8 in stock it ends after 8 units, even if more
    // arrive meanwhile.
    const int n = ui ? ui->Count(index) : 0;
    for (int i = 0;; ++i) {
        // Room is checked before stock so that a full order is reported even when the last unit
        // emptied the stock. At 39 of 40 with one item, the first pass delivers it and the second
        // reports.
        if (!HasRoom()) {
            OrderFinish();
            co_return;
        }
        ui = Manager::UIManager();
        // The live counter: another zone of the same kind may have drained it.
        if (i >= n || !ui || ui->Count(index) <= 0) co_return;
        Collectible* goods = TakeFromPool(_CollectibleType);
        if (!goods) {
            log::Error("Buggy '{}' has no pool for its goods", _BuggyData.FileName);
            co_return;
        }
        // The item is in hand before the counter drops, so a missing pool costs the player
        // nothing. There is no wait between this and CountUnit, so stopping the routine cannot
        // take an item without counting it.
        ui->SetCollectibleText(index, -1);
        CountUnit(*goods);
        Feedback::Vibrate();
        // The item may be released or destroyed during the wait, so it is held by reference and
        // checked again afterwards.
        Ref<Collectible> flying = goods;
        co_await NextFrame{};
        if (Collectible* c = flying.Get(); c && c->GetSceneObject().ActiveInHierarchy()) {
            PlayerController* player = Manager::PlayerController();
            c->DropToLayout(player ? player->GetTransform().Position() : GetTransform().Position(), false);
        }
        co_await WaitForSeconds{enumeratorTime};
    }
}

Routine Buggy::CollectItems() {
    co_await WaitUntil{[this] { return TrainIsWaiting(); }};
    while (!moneyCollectibles.empty()) {
        Ref<Collectible> money = moneyCollectibles.back();
        // Taken off the list before it is paid out, so an interruption during the wait cannot lead
        // to paying it twice.
        moneyCollectibles.pop_back();
        if (Collectible* c = money.Get()) c->CollectMoney();
        Feedback::PlayAudio(_AudioSource.Get());
        Feedback::Vibrate();
        co_await WaitForSeconds{enumeratorTime};
    }
    // If the player leaves during the last wait this is not reached; on the next entry the list is
    // empty, the loop is skipped and the report is made then.
    MoneyCollected();
}

Routine Buggy::Restore() {
    const bool gold = TrainIsGold();
    // Read once: units delivered while this runs raise qty but bring their own goods and money, so
    // following qty would create them twice.
    const int count = _BuggyData.qty;
    for (int i = 0; i < count; ++i) {
        // A gold load needs its money alone; a goods load gets a goods item and a coin per unit. A
        // load of 30 takes 30 frames.
        if (!gold) {
            Collectible* goods = TakeFromPool(_CollectibleType);
            if (!goods) break;
            PlaceIn(*goods, itemLayoutBase.Get());
            if (Transform* v = goods->Visual()) {
                v->SetLocalPosition(Vec3(0.f));
                v->GetSceneObject().SetActive(true);
            }
            _Collectibles.push_back(goods);
            goods->SpawnToLayout(false);
        }
        if (!MakeMoney()) break;
        co_await NextFrame{};
    }
    restoring_ = false;
    SetUI();
    // Reported once every unit has its money again, so a departure (which saves
    // the money count as the gold load) never sees half a load.
    if (gold) {
        if (moneyCollectibles.empty()) MoneyCollected();
        // In a gold save qty held the number of money items; from here the list holds it, and
        // SaveData counts it again.
        _BuggyData.qty = 0;
    } else if (!HasRoom()) {
        OrderFinish();
    }
}

}  // namespace gulch
