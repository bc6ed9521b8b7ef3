/*
 * Keeps each stand's count, items and label in step while goods arrive from the saved record or
 * from the player. Awake loads and bounds the counts, then Start runs one routine per stocked
 * stand to put matching pooled items on it. When the player enters, a delayed StartDropPass gives
 * each open stand a DropItem routine, and leaving cancels both the delay and the routines. These
 * routines share _ShopItems across frames, so they look their stand up again after a wait and test
 * the current numbers.
 */
#include "commerce/shop.h"

#include "flow/tutorial.h"
#include "frame/constants.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/feedback.h"
#include "platform/audio/audio_components.h"
#include "goods/records.h"
#include "goods/ui_manager.h"
#include "platform/layout/layout_components.h"
#include "platform/physics/collider_components.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "player/player_controller.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(ShopItemData) {
    t.Field("collectibleType", &ShopItemData::collectibleType);
    t.Field("qty", &ShopItemData::qty);
    t.Field("maxQty", &ShopItemData::maxQty);
}

GULCH_DEFINE(ShopData) {
    t.Field("FileName", &ShopData::FileName);
    t.Field("ShopItemData", &ShopData::ShopItemData);
}

GULCH_DEFINE(ShopItem) {
    t.Field("_ShopItemData", &ShopItem::_ShopItemData);
    t.Field("_layoutBase", &ShopItem::_layoutBase);
    t.Field("itemPrice", &ShopItem::itemPrice);
    t.Field("_CollectibleUI", &ShopItem::_CollectibleUI);
    t.Field("_Collectibles", &ShopItem::_Collectibles);
    t.Field("isUnlock", &ShopItem::isUnlock);
    t.Field("randomRange", &ShopItem::randomRange);
}

GULCH_DEFINE(Shop) {
    t.Field("_ShopItems", &Shop::_ShopItems);
    t.Field("isTriggered", &Shop::isTriggered);
    t.Field("collectibleLayout", &Shop::collectibleLayout);
    t.Field("_ShopData", &Shop::_ShopData);
    t.Field("itemUILayout", &Shop::itemUILayout);
    t.Field("putCollectible", &Shop::putCollectible);
    t.Field("fullWarning", &Shop::fullWarning);
    t.Op("UpgradeShop", &Shop::UpgradeShop);
    t.Op("UnlockShopItem", &Shop::UnlockShopItem);
    t.Op("StopDropItem", &Shop::StopDropItem);
    t.Op("SaveData", &Shop::SaveData);
    t.Op("OpenStandCount", &Shop::OpenStandCount);
    t.Op("IsRestoring", &Shop::IsRestoring);
}

// A null holder, or one without a layout component, is left as it is, so callers can pass a
// stand's _layoutBase unchecked.
void ArrangeHolder(Transform* holder) {
    if (!holder) return;
    if (auto* grid = holder->GetSceneObject().GetComponent<LayoutGroup>()) grid->Arrange();
}

namespace {
Transform* PlayerTransform() {
    PlayerController* p = Manager::PlayerController();
    return p ? &p->GetTransform() : nullptr;
}
}  // namespace

void Shop::Awake() {
    CachedBehaviour::Awake();
    // Where two buildings' zones meet, entering one must not cancel the other's
    // pending start: each building has its own id.
    triggerId_ = std::string(TweenID::PlayerTrigger) + std::to_string(GetInstanceID());
    // Loading belongs in Awake because Start reads the loaded quantities to decide which stands to
    // rebuild.
    LoadData();
}

void Shop::Start() {
    for (std::size_t i = 0; i < _ShopItems.size(); ++i)
        if (_ShopItems[i]._ShopItemData.qty > 0) {
            // Counted before the routine starts, so its own decrement at the end can't come first.
            ++restoring_;
            StartRoutine(RestoreStand(int(i)));
        }
}

void Shop::LoadData() {
    // Stand 0 is opened before the loop, so the loop treats it as open and rewrites its label with
    // the loaded numbers.
    UnlockShopItem(0);
    ShopData stored = _ShopData;
    goods::LoadRecord(_ShopData.FileName, stored);
    // A stored list shorter than the scene's (a save from before a stand was
    // added) keeps the scene's entries for the rest; extra entries are ignored.
    for (std::size_t i = 0; i < _ShopItems.size(); ++i) {
        ShopItemData& data = _ShopItems[i]._ShopItemData;
        if (i < stored.ShopItemData.size()) {
            const ShopItemData& s = stored.ShopItemData[i];
            if (s.collectibleType != data.collectibleType)
                log::Warning("Shop '{}': stand {} was stored selling another kind; its stock is dropped",
                             _ShopData.FileName, i);
            else
                data = s;
        }
        // A record edited by hand or by a broken build must not make a stand
        // that holds more than it can, or a negative one.
        data.maxQty = std::max(data.maxQty, 0);
        // maxQty is raised to 0 first because std::clamp needs an upper bound no lower than 0. A
        // stored 12 with a capacity of 8 becomes 8; a capacity of -3 becomes 0 and takes the
        // quantity to 0 with it.
        data.qty = std::clamp(data.qty, 0, data.maxQty);
        ReserveRoom(_ShopItems[i]);
        if (_ShopItems[i].isUnlock) {
            MakeLabel(_ShopItems[i]);
            SetUI(_ShopItems[i]);
        }
    }
    _ShopData.ShopItemData.clear();
    for (const ShopItem& s : _ShopItems) _ShopData.ShopItemData.push_back(s._ShopItemData);
}

// Gives null when there is no pool manager, no pool for the kind, or the pooled object is not a
// Collectible. Callers must test for it before they change any count.
Collectible* Shop::TakeFromPool(CollectibleType kind) const {
    PoolManager* pools = Manager::PoolManager();
    const int index = IndexOf(kind);
    if (!pools || index >= int(pools->collectibleSO.size())) return nullptr;
    return dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[std::size_t(index)]));
}

// The number of rounds is fixed at the start, but each round compares the items placed with the
// current qty, since drops can happen in between. With 5 stored and 2 placed, a drop makes it 3
// items of 6; the three rounds left then bring it to 6.
Routine Shop::RestoreStand(int stand) {
    const int count = _ShopItems[std::size_t(stand)]._ShopItemData.qty;
    for (int i = 0; i < count; ++i) {
        // Fetched anew each round: a reference kept across the wait would dangle if _ShopItems
        // were reallocated.
        ShopItem& item = _ShopItems[std::size_t(stand)];
        if (int(item._Collectibles.size()) >= item._ShopItemData.qty) break;  // sold meanwhile
        Collectible* c = TakeFromPool(item._ShopItemData.collectibleType);
        if (!c) {
            log::Error("Shop '{}' has no pool for the goods of stand {}; its stock is not shown", _ShopData.FileName,
                       stand);
            break;
        }
        // A tween still running under this id from the item's earlier use would work against the
        // pose set below.
        Tween::Kill(c->CachedID);
        item._Collectibles.push_back(c);
        if (Transform* base = item._layoutBase.Get()) c->GetTransform().SetParent(base, false);
        c->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
        c->GetTransform().SetLocalScale(Vec3(1.f));
        ArrangeHolder(item._layoutBase.Get());
        if (Transform* v = c->Visual()) {
            v->SetLocalPosition(Vec3(0.f));
            v->SetLocalRotation(c->dropLayoutRotation);
            v->GetSceneObject().SetActive(true);
        }
        c->SpawnToLayout(false);
        co_await NextFrame{};
    }
    // The early exits above break instead of returning, so they too pass here and IsRestoring can
    // turn false.
    --restoring_;
}

bool Shop::IsRestoring() const { return restoring_ > 0; }

void Shop::MakeLabel(ShopItem& item) {
    // An existing label is kept, which lets both LoadData and UnlockShopItem call this for the
    // same stand. If the UI manager or template is absent, the stand stays unlabelled and a later
    // call can try again.
    if (item._CollectibleUI) return;
    UIManager* ui = Manager::UIManager();
    RequiredCollectibleUI* labelTemplate = ui ? ui->_ComponentUITemplate.Get() : nullptr;
    if (!labelTemplate) return;
    SceneObject* copy = Engine::Get().Instantiate(labelTemplate->GetSceneObject(), itemUILayout.Get());
    auto* label = copy ? copy->GetComponent<RequiredCollectibleUI>() : nullptr;
    if (!label) return;
    const auto kind = std::size_t(IndexOf(item._ShopItemData.collectibleType));
    if (Image* img = label->_Image.Get(); img && kind < ui->CollectibleUIImages.size())
        img->SetSprite(ui->CollectibleUIImages[kind]);
    item._CollectibleUI = label;
}

void Shop::SetUI(ShopItem& shopItem) {
    RequiredCollectibleUI* label = shopItem._CollectibleUI.Get();
    Text* text = label ? label->qtyText.Get() : nullptr;
    // A stand without a label is skipped, so counts can change before one has been made.
    if (!text) return;
    text->SetText(Helper::Abbreviate(shopItem._ShopItemData.qty) + "/" + Helper::Abbreviate(shopItem._ShopItemData.maxQty));
}

// DropItem reads maxQty before each item, so a routine already running fills up to the new
// capacity.
void Shop::UpgradeShop(int count) {
    for (ShopItem& s : _ShopItems) {
        s._ShopItemData.maxQty = std::max(s._ShopItemData.maxQty + count, 0);
        ReserveRoom(s);
    }
}

void Shop::ReserveRoom(ShopItem& stand) {
    const auto room = static_cast<std::size_t>(std::max(stand._ShopItemData.maxQty, 0));
    stand._Collectibles.reserve(room);
    // Children that are not stock keep their room too. With capacity 10, 4 items placed and 5
    // children, the holder reserves 5 + 10 - 4 = 11. The min stops the subtraction at zero growth
    // when a stand holds more items than its capacity, as the sizes are unsigned.
    if (Transform* base = stand._layoutBase.Get())
        base->ReserveChildren(static_cast<std::size_t>(base->ChildCount()) + room - std::min(room, stand._Collectibles.size()));
}

void Shop::UnlockShopItem(int index) {
    if (index < 0 || index >= int(_ShopItems.size())) {
        log::Warning("Shop '{}' has no stand {} to open", _ShopData.FileName, index);
        return;
    }
    ShopItem& item = _ShopItems[std::size_t(index)];
    item.isUnlock = true;
    // The label has to exist before SetUI, which does nothing without one.
    MakeLabel(item);
    SetUI(item);
}

int Shop::OpenStandCount() const {
    return int(std::count_if(_ShopItems.begin(), _ShopItems.end(), [](const ShopItem& s) { return s.isUnlock; }));
}

void Shop::OnTriggerEnter(Collider& other) {
    // isTriggered lets only the first player contact through, so a second one can't restart the
    // delay or the routines.
    if (isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    isTriggered = true;
    Tween::Kill(triggerId_);
    // Leaving within this half second kills the pending call, so a player just passing by drops
    // nothing.
    Tween::DelayedCall(0.5f, [this] { StartDropPass(); }).SetId(triggerId_).SetTarget(this);
}

void Shop::OnTriggerExit(Collider& other) {
    if (!isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    Tween::Kill(triggerId_);
    isTriggered = false;
    StopDropItem();
}

void Shop::StopDropItem() {
    // Slots of closed stands hold empty handles, and these are passed to StopRoutine as well.
    for (RoutineHandle& h : _DroppingItems) StopRoutine(h);
}

void Shop::StartDropPass() {
    // The old routines must be stopped before the assign below overwrites their handles, or
    // StopDropItem could no longer reach them.
    StopDropItem();
    // Stands may be opened in any order: every open stand gets its routine, in
    // the slot of its own index.
    _DroppingItems.assign(_ShopItems.size(), RoutineHandle{});
    UIManager* ui = Manager::UIManager();
    for (std::size_t i = 0; i < _ShopItems.size(); ++i) {
        if (!_ShopItems[i].isUnlock) continue;
        _DroppingItems[i] = StartRoutine(DropItem(int(i)));
        if (ui) ui->ToggleUI(IndexOf(_ShopItems[i]._ShopItemData.collectibleType));
    }
    PlayerController* player = Manager::PlayerController();
    auto* tutorial = player ? dynamic_cast<Tutorial*>(player->_Tutorial.Get()) : nullptr;
    // The tutorial moves on only once stand 0 really has an item on it; the empty test guards the
    // access to index 0.
    if (tutorial && tutorial->destinationCount == 2 && !_ShopItems.empty() && !_ShopItems[0]._Collectibles.empty()) {
        tutorial->ChangeDestination();
        tutorial->HideLine();
    }
}

// Runs until StopDropItem ends it. Each pass moves what it can, then looks again after a second,
// so goods gained or room freed while the player stays are still used. With 3 units on the counter
// and a stand at 8 of 10, two are placed, the third round breaks off, and one unit stays on the
// counter.
Routine Shop::DropItem(int stand) {
    const CollectibleType kind = _ShopItems[std::size_t(stand)]._ShopItemData.collectibleType;
    const int index = IndexOf(kind);
    for (;;) {
        UIManager* ui = Manager::UIManager();
        int n = ui ? ui->Count(index) : 0;
        for (int i = 0; i < n; ++i) {
            ShopItem& item = _ShopItems[std::size_t(stand)];
            // The live counter, not the count read above: another stand or zone
            // of the same kind may have drained it since.
            ui = Manager::UIManager();
            if (!ui || ui->Count(index) <= 0 || item._ShopItemData.qty >= item._ShopItemData.maxQty) break;
            Collectible* c = TakeFromPool(kind);
            // Nothing has been counted yet, so an empty-handed return costs the player no unit,
            // and the next pass tries again.
            if (!c) break;
            // The unit leaves the counter and its item lands on the stand in one
            // step, so leaving at any moment keeps both in step.
            Tween::Kill(c->CachedID);
            item._ShopItemData.qty += 1;
            item._Collectibles.push_back(c);
            SetUI(item);
            ui->SetCollectibleText(index, -1);
            if (Transform* base = item._layoutBase.Get()) c->GetTransform().SetParent(base, false);
            c->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
            c->GetTransform().SetLocalScale(Vec3(1.f));
            ArrangeHolder(item._layoutBase.Get());
            if (Transform* v = c->Visual()) v->GetSceneObject().SetActive(false);
            Transform* player = PlayerTransform();
            // Without a player the drop starts from the shop's own position.
            c->DropToLayout(player ? player->Position() : GetTransform().Position(), false);
            Feedback::PlayAudio(putCollectible.Get());
            Feedback::Vibrate();
            co_await NextFrame{};
            // Spaces the items out; after the last one this wait is followed by the full second
            // below.
            co_await Helper::WaitFor(0.1f);
        }
        co_await Helper::WaitFor(1.f);
    }
}

// The stands are the source and _ShopData is only refreshed from them. FileName has to be copied
// across, because the whole record is replaced. Which stands are open is not part of the record.
void Shop::SaveData() {
    ShopData data;
    data.FileName = _ShopData.FileName;
    for (const ShopItem& s : _ShopItems) data.ShopItemData.push_back(s._ShopItemData);
    _ShopData = data;
    goods::SaveRecord(data.FileName, data);
}

}  // namespace gulch
