#pragma once
// ItemManager: the reward items a player works towards by winning. Each won game adds an
// item's step to its progress, kept as a typed preference key named after the item; once the
// progress reaches the item's maximum the item is unlocked and the next item of the list is
// worked on. On the victory panel it reveals the win: the item's black silhouette fills from
// the bottom with the coloured picture while "PROGRESS : n%" counts up, and a completed item is
// celebrated with its title, a star burst, background particles and a punch of the picture.
//
// Progress is clamped to the maximum, so a step that does not divide it still unlocks the
// item; a step or maximum below 1 is refused when the scene is read (and an item built in code
// with one is skipped, so the list never stalls on it).
#include "platform/reflect/declare.h"
#include "platform/scene/scene_object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gulch {

class Slider;
class Text;

// One reward item (scene data).
struct RewardItem {
    GULCH_RECORD(RewardItem)
    static constexpr std::int32_t kMaxStep = 1000000;
    std::string itemImage;           // sprite of the item's picture
    std::string name;                // shown in the title; names the item's progress key
    std::int32_t progress = 50;      // added per win [Limit: 1..kMaxStep]
    std::int32_t maxProgress = 100;  // unlocked at this progress [Limit: 1..kMaxStep]

    // The stored progress (0 when none is stored).
    std::int32_t UnlockProgress() const;
    bool IsUnlocked() const { return UnlockProgress() >= maxProgress; }
    std::int32_t Min() const { return 0; }
    std::int32_t Max() const { return maxProgress; }
};

class ItemManager : public Behaviour {
    GULCH_OBJECT(ItemManager, Behaviour)
public:
    using Item = RewardItem;

    static inline ItemManager* Instance = nullptr;

    bool useItemNameAsTitle = false;      // "<NAME> UNLOCKED" instead of "NEW ITEM UNLOCKED"
    Ref<SceneObject> backgroundParticles; // shown 1 s after an item is completed
    Ref<SceneObject> starExplosion;       // shown when an item is completed
    Ref<Slider> itemSlider;               // the picture: its first child is the silhouette
    Ref<Text> titleText;                  // invisible until an item is completed
    Ref<Text> progressText;               // "PROGRESS : n%"
    std::vector<Item> items;              // in unlocking order

    std::int32_t _from = 0;               // stored progress before the last win
    std::int32_t _to = 0;                 // and after it
    int _itemToUnlock = -1;               // index of the item the last win advanced; -1: none

    // The game's result: a win advances the first item not yet unlocked and stores its new
    // progress at once; a loss changes nothing.
    void OnGameFinish(bool isWin);
    // The victory panel's reveal for the last win: sets up the picture and, 1 s later,
    // fills it up to the new progress.
    void UnlockItem();
    // The reveal's steps (named delayed invocations).
    void RevealStep();
    void ShowBackgroundParticles();

    // "PROGRESS : n%", n the percentage of the item's maximum.
    static std::string ProgressLabel(float value, std::int32_t maxProgress);
    // "<NAME> UNLOCKED" or "NEW ITEM UNLOCKED".
    std::string TitleFor(const Item& item) const;
    // The item the last win advanced, or nullptr.
    const Item* ItemToUnlock() const;
    // Index of the first item still to be won (-1: all unlocked), for scenarios.
    int NextItemIndex() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void SetUpPicture(const Item& item);
    void CheckCompletion();
};

}  // namespace gulch
