/*
 * Holds the player's amounts and keeps their texts and panels in step with them. Changes made
 * through its methods end in the one-argument SetCollectibleText, which rewrites the text and lets
 * ToggleUI show the panel. Pick-ups are also summed per kind for a delayed pop-up. Awake sizes the
 * side lists to match the counters, and LoadData, run from Start, relies on that. During play the
 * live amounts are in the counters; SaveData copies them back to collectibleCount.
 */
#include "goods/ui_manager.h"

#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_ui.h"
#include "goods/records.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

#include <fmt/format.h>

namespace gulch {

GULCH_DEFINE(UICollectibleManager) {
    t.Field("name", &UICollectibleManager::name);
    t.Field("count", &UICollectibleManager::count);
    t.Field("countText", &UICollectibleManager::countText);
}

GULCH_DEFINE(RequiredCollectibleUI) {
    t.Field("qtyText", &RequiredCollectibleUI::qtyText);
    t.Field("_Image", &RequiredCollectibleUI::_Image);
}

GULCH_DEFINE(UIManager) {
    t.Field("_UICollectibleManagers", &UIManager::_UICollectibleManagers);
    t.Field("collectibleUIParent", &UIManager::collectibleUIParent);
    t.Field("CollectibleUIImages", &UIManager::CollectibleUIImages);
    t.Field("spawnCollectibleText", &UIManager::spawnCollectibleText);
    t.Field("_ComponentUITemplate", &UIManager::_ComponentUITemplate);
    t.Field("switchBattle", &UIManager::switchBattle);
    t.Field("startBattle", &UIManager::startBattle);
    t.Field("collectibleCount", &UIManager::collectibleCount);
    t.Field("winMoneyText", &UIManager::winMoneyText);
    t.Field("lossMoneyText", &UIManager::lossMoneyText);
    t.Field("joystick", &UIManager::joystick);
    t.Op("ToggleUI", &UIManager::ToggleUI);
    t.Op("HideCollectibles", &UIManager::HideCollectibles);
    t.Op("SaveData", &UIManager::SaveData);
    t.Op("LoadData", &UIManager::LoadData);
    // The cast picks the one-argument overload; the bare name would be ambiguous.
    t.Op("SetCollectibleText", static_cast<void (UIManager::*)(int)>(&UIManager::SetCollectibleText));
    t.Op("OnCollectCollectible", &UIManager::OnCollectCollectible);
    t.Op("Count", &UIManager::CountOf);
    t.Op("AddCoins", &UIManager::AddCoins);
}

namespace {
// Index 6 gives "6_UI". The pop-up delay uses the kind itself as its id, so restarting a panel's
// hide timer leaves a pending pop-up alone.
std::string UiTweenId(int index) { return fmt::format("{0}_UI", index); }
}  // namespace

void UIManager::Awake() {
    CachedBehaviour::Awake();
    // One entry per counter, whatever the scene gave.
    spawnCollectibleText.resize(_UICollectibleManagers.size(), 0);
    popupOf_.resize(_UICollectibleManagers.size());
    // Starting amounts already in the list stay; missing ones become 0 and surplus ones are
    // dropped.
    collectibleCount.resize(_UICollectibleManagers.size(), 0);
}

void UIManager::Start() {
    // Loading refreshes each counter and thereby shows its panel, so the hiding has to come
    // second.
    LoadData();
    HideCollectibles();
}

// Null for an unknown index, a counter without a text or a text without a parent; callers test for
// it.
SceneObject* UIManager::PanelOf(int index) const {
    if (!Valid(index)) return nullptr;
    Text* text = _UICollectibleManagers[std::size_t(index)].countText.Get();
    if (!text) return nullptr;
    Transform* parent = text->GetTransform().Parent();
    return parent ? &parent->GetSceneObject() : nullptr;
}

int UIManager::Count(int index) const { return Valid(index) ? _UICollectibleManagers[std::size_t(index)].count : 0; }

void UIManager::SetCount(int index, int value) {
    if (!Valid(index)) return;
    _UICollectibleManagers[std::size_t(index)].count = value;
    SetCollectibleText(index);
}

// The counter rises at once, but the pop-up waits until 0.5 s pass without another pick-up of that
// kind. Three items of count 1 at 0, 0.2 and 0.4 s raise the counter three times and give one
// pop-up of 3 at 0.9 s.
void UIManager::OnCollectCollectible(Collectible* item) {
    if (!item) return;
    const int index = IndexOf(item->_collectibleType);
    if (!Valid(index)) return;
    SetCollectibleText(index, item->count);
    spawnCollectibleText[std::size_t(index)] += item->count;
    const CollectibleType kind = item->_collectibleType;
    Tween::Kill(kind);
    // Noted now: the item may be back in its pool (and reused) when the call fires.
    // The call captures no more than fits a callback without a heap block.
    popupOf_[std::size_t(index)] = item->collectibleUI;
    Tween::DelayedCall(0.5f, [this, index] {
        int amount = spawnCollectibleText[std::size_t(index)];
        // Cleared before the pool is asked, so an amount whose label could not be made is not
        // added to the next pop-up.
        spawnCollectibleText[std::size_t(index)] = 0;
        PoolManager* pools = Manager::PoolManager();
        auto* label = pools ? dynamic_cast<CollectibleUI*>(pools->GetFromPool(popupOf_[std::size_t(index)])) : nullptr;
        if (label) label->SpawnUI(index, amount);
    }).SetId(kind).SetTarget(this);
}

// A negative amount takes goods away, as stations do with -1; callers that must not go below zero
// check Count first.
void UIManager::SetCollectibleText(int index, int amount) {
    if (!Valid(index)) return;
    _UICollectibleManagers[std::size_t(index)].count += amount;
    SetCollectibleText(index);
}

void UIManager::AddCoins(int amount) {
    if (amount > 0) SetCollectibleText(static_cast<int>(CollectibleType::Coin), amount);
}

void UIManager::SetCollectibleText(int index) {
    if (!Valid(index)) return;
    auto& counter = _UICollectibleManagers[std::size_t(index)];
    if (Text* text = counter.countText.Get()) text->SetText(Helper::Abbreviate(counter.count));
    ToggleUI(index);
}

void UIManager::ToggleUI(int index) {
    if (index == IndexOf(CollectibleType::Coin) || !Valid(index)) return;
    std::string id = UiTweenId(index);
    // Without this kill an earlier timer would hide the panel too soon: after changes at 0 and 6 s
    // it now closes at 16 s, not at 10. Kinds below Stone get no timer and stay visible until
    // HideCollectibles.
    Tween::Kill(id);
    if (SceneObject* panel = PanelOf(index)) panel->SetActive(true);
    if (index >= IndexOf(CollectibleType::Stone)) {
        Tween::DelayedCall(10.f, [this, index] {
            if (SceneObject* panel = PanelOf(index)) panel->SetActive(false);
        }).SetId(std::move(id)).SetTarget(this);
    }
}

// Hide timers still pending are left to run. They can only switch off a panel that is already off,
// since ToggleUI kills the timer before showing one again.
void UIManager::HideCollectibles() {
    for (int i = 0; i < CounterCount(); ++i)
        if (i != IndexOf(CollectibleType::Coin))
            if (SceneObject* panel = PanelOf(i)) panel->SetActive(false);
}

void UIManager::LoadData() {
    std::vector<int> stored;
    // If no record loads, the scene's starting amounts remain in collectibleCount and are used
    // below.
    if (goods::LoadRecord(kFileName, stored)) {
        // A shorter list (a save from before a counter was added) keeps the
        // scene's amounts for the rest; extra entries are ignored.
        for (std::size_t i = 0; i < stored.size() && i < collectibleCount.size(); ++i) collectibleCount[i] = stored[i];
    }
    for (int i = 0; i < CounterCount(); ++i) {
        _UICollectibleManagers[std::size_t(i)].count = collectibleCount[std::size_t(i)];
        SetCollectibleText(i);
    }
}

// The saved list holds bare numbers in counter order, so the position alone tells the kind.
// Putting a new kind between existing ones would shift the amounts of older saves; one added at
// the end would not.
void UIManager::SaveData() {
    std::vector<int> counts;
    counts.reserve(_UICollectibleManagers.size());
    for (const auto& c : _UICollectibleManagers) counts.push_back(c.count);
    collectibleCount = counts;
    goods::SaveRecord(kFileName, collectibleCount);
}

}  // namespace gulch
