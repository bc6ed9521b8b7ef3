/*
 * Turns a win into progress on one reward item and later animates that gain. OnGameFinish picks
 * the item, stores its new progress and remembers the step in _from, _to and _itemToUnlock.
 * UnlockItem then draws the starting state and schedules RevealStep, whose tween fills the slider
 * and ends in CheckCompletion. OnGameFinish has to come first, since UnlockItem does nothing while
 * no item is chosen. The stored progress alone decides what is unlocked; the animation changes
 * only what is shown.
 */
#include "ui/item_manager.h"

#include "frame/extentions.h"
#include "persistence/zubrel_player_prefs.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/hash_tween.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace gulch {

GULCH_DEFINE(RewardItem) {
    t.Field("itemImage", &RewardItem::itemImage);
    t.Field("name", &RewardItem::name);
    t.Field("progress", &RewardItem::progress).Limit(1, RewardItem::kMaxStep);
    t.Field("maxProgress", &RewardItem::maxProgress).Limit(1, RewardItem::kMaxStep);
}

GULCH_DEFINE(ItemManager) {
    t.Field("useItemNameAsTitle", &ItemManager::useItemNameAsTitle);
    t.Field("backgroundParticles", &ItemManager::backgroundParticles);
    t.Field("starExplosion", &ItemManager::starExplosion);
    t.Field("itemSlider", &ItemManager::itemSlider);
    t.Field("titleText", &ItemManager::titleText);
    t.Field("progressText", &ItemManager::progressText);
    t.Field("items", &ItemManager::items);
    t.Field("_from", &ItemManager::_from);
    t.Field("_to", &ItemManager::_to);
    t.Field("_itemToUnlock", &ItemManager::_itemToUnlock);
    t.Op("OnGameFinish", &ItemManager::OnGameFinish);
    t.Op("UnlockItem", &ItemManager::UnlockItem);
    // RevealStep and ShowBackgroundParticles are invoked by these names, so renaming one means
    // changing its Invoke call too.
    t.Op("RevealStep", &ItemManager::RevealStep);
    t.Op("ShowBackgroundParticles", &ItemManager::ShowBackgroundParticles);
    t.Op("NextItemIndex", &ItemManager::NextItemIndex);
}

namespace {

constexpr float kRevealDelay = 1.f;     // seconds from the panel's opening to the fill
constexpr float kFillSeconds = 1.f;
constexpr float kParticlesDelay = 1.f;  // after the completion
const Vec3 kPunch{1.2f, 1.2f, 1.2f};

// A step of 0 would never finish its item, and a maximum of 0 would count as unlocked from the
// start.
bool Usable(const RewardItem& item) { return item.progress > 0 && item.maxProgress > 0; }

void Show(const Ref<SceneObject>& o) {
    if (SceneObject* so = o.Get()) so->SetActive(true);
}

void ShowObjectOf(Behaviour* b) {
    if (b) b->GetSceneObject().SetActive(true);
}

void MakeFilledPicture(Image& image, const std::string& sprite, Color color) {
    image.SetColor(color);
    image.SetSprite(sprite);
    image.type = ImageType::Filled;
    image.fillMethod = FillMethod::Vertical;
    image.fillOrigin = 0;  // from the bottom
}

}  // namespace

// The name is the key, so two items with the same name share their progress, and a renamed item
// leaves its old progress behind.
std::int32_t RewardItem::UnlockProgress() const { return ZubrelPlayerPrefs::GetInt(name, 0); }

std::string ItemManager::ProgressLabel(float value, std::int32_t maxProgress) {
    // Keeps a zero maximum out of the division and NaN out of the clamp and the integer
    // conversion.
    if (maxProgress <= 0 || !std::isfinite(value)) return "PROGRESS : 0%";
    // The clamp holds the label within 0 to 100, and the cast drops the fraction: 2 of 3 shows
    // 66%.
    auto percent = static_cast<long long>(std::clamp(value, 0.f, static_cast<float>(maxProgress)) * 100.f /
                                          static_cast<float>(maxProgress));
    return fmt::format("PROGRESS : {}%", percent);
}

std::string ItemManager::TitleFor(const Item& item) const {
    if (!useItemNameAsTitle) return "NEW ITEM UNLOCKED";
    std::string upper = item.name;
    // toupper accepts only values an unsigned char can hold, and a plain char may be negative,
    // hence the inner cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper + " UNLOCKED";
}

const ItemManager::Item* ItemManager::ItemToUnlock() const {
    // The negative test must precede the cast, which would turn -1 into a huge index. The returned
    // pointer looks into items, so it holds only until that list changes.
    if (_itemToUnlock < 0 || static_cast<std::size_t>(_itemToUnlock) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(_itemToUnlock)];
}

int ItemManager::NextItemIndex() const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Usable(items[i]) && !items[i].IsUnlocked()) return static_cast<int>(i);
    return -1;
}

void ItemManager::Awake() {
    Instance = this;
    // Made transparent, not inactive: RevealStep can set the text ahead of time, and
    // CheckCompletion shows it by raising the alpha to 1.
    if (Text* title = titleText.Get()) title->SetColor(Extentions::With(title->GetColor(), {}, {}, {}, 0.f));
    for (const Item& item : items)
        if (!Usable(item))
            log::Error("ItemManager: item '{}' has a step of {} and a maximum of {}; both must be at least 1, so it is "
                       "skipped",
                       item.name, item.progress, item.maxProgress);
}

void ItemManager::OnDestroy() {
    // Another manager may have taken Instance since, and its entry must survive this one's end.
    if (Instance == this) Instance = nullptr;
}

void ItemManager::OnGameFinish(bool isWin) {
    if (!isWin) return;
    // When everything is unlocked this becomes -1, which also turns a later UnlockItem into a
    // no-op.
    _itemToUnlock = NextItemIndex();
    const Item* item = ItemToUnlock();
    if (!item) return;
    // Stored values from an older list may lie outside the item's range.
    _from = std::clamp(item->UnlockProgress(), 0, item->maxProgress);
    // Added in 64 bits so the sum cannot overflow before it is limited: 80 plus a step of 50 with
    // a maximum of 100 gives 130, kept as 100.
    _to = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(_from) + item->progress, item->maxProgress));
    // Stored before any reveal, so leaving the panel early costs the player nothing.
    ZubrelPlayerPrefs::SetInt(item->name, _to);
    if (Slider* slider = itemSlider.Get()) slider->SetValueWithoutNotify(static_cast<float>(_from));
}

void ItemManager::SetUpPicture(const Item& item) {
    Slider* slider = itemSlider.Get();
    if (!slider) return;
    Transform& t = slider->GetTransform();
    if (t.ChildCount() > 0)
        if (Image* silhouette = t.GetChild(0)->GetSceneObject().GetComponent<Image>())
            MakeFilledPicture(*silhouette, item.itemImage, Color(0, 0, 0, 1));
    // The range is set before the value, because _from is counted in this item's units and the
    // slider may still carry another item's maximum.
    slider->minValue = 0.f;
    slider->maxValue = static_cast<float>(item.maxProgress);
    if (RectTransform* fill = slider->fillRect.Get())
        if (Image* picture = fill->GetSceneObject().GetComponent<Image>())
            MakeFilledPicture(*picture, item.itemImage, Color(1, 1, 1, 1));
    slider->SetValueWithoutNotify(static_cast<float>(_from));
    if (Text* label = progressText.Get()) label->SetText(ProgressLabel(static_cast<float>(_from), item.maxProgress));
}

void ItemManager::UnlockItem() {
    const Item* item = ItemToUnlock();
    if (!item) return;
    SetUpPicture(*item);
    Invoke("RevealStep", kRevealDelay);
}

void ItemManager::RevealStep() {
    // Looked up again, since the item list or the slider may have changed during the delay.
    const Item* item = ItemToUnlock();
    Slider* slider = itemSlider.Get();
    if (!item || !slider) return;
    ShowObjectOf(slider);
    ShowObjectOf(progressText.Get());
    if (Text* title = titleText.Get()) title->SetText(TitleFor(*item));

    // Copied by value: item points into the list, while the callbacks run after this method has
    // returned.
    const std::int32_t max = item->maxProgress;
    // The callbacks hold references they can test on each run, because the widgets may be
    // destroyed while the tween is still going.
    Ref<Slider> s(slider);
    Ref<Text> label = progressText;
    // Starts from the slider's present value, which SetUpPicture set to _from. With the default
    // step and maximum, a second win runs from 50 to 100.
    tween::Tween::To([s] { return s ? s->Value() : 0.f; },
                     [s](float v) {
                         if (Slider* sl = s.Get()) sl->SetValue(v);
                     },
                     static_cast<float>(_to), kFillSeconds)
        .OnUpdate([s, label, max] {
            if (Text* l = label.Get(); l && s) l->SetText(ProgressLabel(s->Value(), max));
        })
        .OnComplete([this, s, label, max] {
            // Written once more so the label matches the final value before completion is judged.
            if (Text* l = label.Get(); l && s) l->SetText(ProgressLabel(s->Value(), max));
            CheckCompletion();
        })
        .SetTarget(this);
}

void ItemManager::CheckCompletion() {
    Slider* slider = itemSlider.Get();
    // Partial progress stops here: a slider at 50 of 100 gets no celebration and its title stays
    // transparent.
    if (!slider || slider->Value() < slider->maxValue) return;
    if (Text* title = titleText.Get()) title->SetColor(Extentions::With(title->GetColor(), {}, {}, {}, 1.f));
    Show(starExplosion);
    Invoke("ShowBackgroundParticles", kParticlesDelay);
    tween::hash::PunchScale(slider->GetTransform(), kPunch, 1.f);
}

void ItemManager::ShowBackgroundParticles() { Show(backgroundParticles); }

}  // namespace gulch
