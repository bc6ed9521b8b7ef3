#pragma once
// UIManager: the player's goods, one counter per CollectibleType, each shown in
// a panel on screen, plus the shared screen objects and templates the goods
// Parts copy. The counters are saved as one list under "UIManager".
// RequiredCollectibleUI is the small price label (sprite and amount) that
// pads, stations, shops, buggies and customers copy.
#include "frame/cached_behaviour.h"
#include "frame/pooled_object.h"
#include "goods/collectible_type.h"

#include <string>
#include <vector>

namespace gulch {

class Collectible;
class Image;
class Text;

struct UICollectibleManager {
    GULCH_RECORD(UICollectibleManager)
    std::string name;
    int count = 0;
    Ref<Text> countText;  // its parent object is the counter's panel
};

class RequiredCollectibleUI : public Behaviour {
    GULCH_OBJECT(RequiredCollectibleUI, Behaviour)
public:
    Ref<Text> qtyText;
    Ref<Image> _Image;
};

class UIManager : public CachedBehaviour {
    GULCH_OBJECT(UIManager, CachedBehaviour)
public:
    static constexpr const char* kFileName = "UIManager";

    std::vector<UICollectibleManager> _UICollectibleManagers;  // indexed by CollectibleType
    Ref<Transform> collectibleUIParent;                       // parent of the count pop-ups
    std::vector<std::string> CollectibleUIImages;             // goods sprite of each kind
    std::vector<int> spawnCollectibleText;                    // collected since the last pop-up, per kind
    Ref<RequiredCollectibleUI> _ComponentUITemplate;
    Ref<SceneObject> switchBattle, startBattle;
    std::vector<int> collectibleCount;  // the saved list; the scene value holds the starting amounts
    Ref<Text> winMoneyText, lossMoneyText;
    Ref<SceneObject> joystick;

    // Adds the item's count to its kind and schedules one pop-up for a run of pick-ups.
    void OnCollectCollectible(Collectible* _collectible);
    // Adds amount to the counter (no lower bound), rewrites its text, shows its panel.
    void SetCollectibleText(int index, int amount);
    // Adds money to the coin counter (a reward's binding); a negative amount is ignored.
    void AddCoins(int amount);
    // Rewrites the counter's text from its count and shows its panel.
    void SetCollectibleText(int index);
    // Shows the counter's panel; kinds 5..8 hide again 10 s after their last change.
    void ToggleUI(int index);
    // Hides every panel but the coin's.
    void HideCollectibles();
    void SaveData();
    void LoadData();

    // The player's count of a kind (0 for an unknown index).
    int Count(int index) const;
    // The same, as a bindable operation (the tutorial reads it from the floor below).
    int CountOf(int index) { return Count(index); }
    // Writes a count directly (unlock pads while draining); refreshes the text.
    void SetCount(int index, int value);
    int CounterCount() const { return int(_UICollectibleManagers.size()); }

    void Awake() override;
    void Start() override;

private:
    bool Valid(int index) const { return index >= 0 && index < CounterCount(); }
    SceneObject* PanelOf(int index) const;
    std::vector<Ref<PooledObjectSO>> popupOf_;  // the pop-up kind of each counter's last pick-up
};

}  // namespace gulch
