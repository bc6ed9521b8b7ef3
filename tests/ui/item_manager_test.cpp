// Reward items: wins advance the first item not yet unlocked, the victory panel's reveal fills
// the picture and celebrates a completed item; losses, overshooting steps and bad steps.
#include "persistence/zubrel_player_prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_file.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "tests/persistence/save_fixture.h"
#include "ui/item_manager.h"

#include <algorithm>

namespace gulch::test {
namespace {

// Joins the item manager to the save folder fixture, because item progress is stored as saved
// integers under each item's name. A win has two parts: OnGameFinish stores the new progress at
// once, and UnlockItem then plays the reveal over time.
class RewardItems : public testutil::SaveFolderTest {
protected:
    RewardItems() { tween::Install(engine); }

    // The victory panel's reward part, built as the town builds it.
    ItemManager& Make(std::vector<RewardItem> items) {
        SceneObject* panel = engine.CreateObject("Panel");
        panel->AddComponent<Canvas>();
        // Makes a named child with a RectTransform, the common base for the picture, texts and
        // effects below.
        auto element = [&](const char* name, SceneObject* parent) {
            SceneObject* o = engine.CreateObject(name, &parent->GetTransform());
            o->AddComponent<RectTransform>();
            return o;
        };
        SceneObject* picture = element("Picture", panel);
        // The silhouette is created before the fill, which makes it child 0 of the picture and
        // lets the first test find it by that index.
        element("Silhouette", picture)->AddComponent<Image>();
        SceneObject* fill = element("Fill", picture);
        fill->AddComponent<Image>();
        auto* slider = picture->AddComponent<Slider>();
        slider->fillRect = fill->GetComponent<RectTransform>();
        // The slider only displays progress, so the player must not be able to drag it.
        slider->interactable = false;
        // The picture, progress text, stars and glow start hidden. A test that finds one of them
        // active knows that the reveal switched it on.
        picture->SetActive(false);
        auto* title = element("Title", panel)->AddComponent<Text>();
        auto* progress = element("Progress", panel)->AddComponent<Text>();
        progress->GetSceneObject().SetActive(false);
        SceneObject* stars = element("Stars", panel);
        stars->SetActive(false);
        SceneObject* glow = element("Glow", panel);
        glow->SetActive(false);

        SceneObject* o = engine.CreateObject("Items");
        o->SetActive(false);  // fields first, then creation, as a scene file does
        auto* m = o->AddComponent<ItemManager>();
        m->itemSlider = slider;
        m->titleText = title;
        m->progressText = progress;
        m->starExplosion = stars;
        m->backgroundParticles = glow;
        m->items = std::move(items);
        o->SetActive(true);
        return *m;
    }
    // With the defaults an item gains 50 of 100 per win and so unlocks after two wins. The
    // progress field here is the step added by a win, while the stored total lives in the save
    // folder.
    static RewardItem Item(std::string name, int step = 50, int max = 100) {
        RewardItem i;
        i.name = std::move(name);
        i.itemImage = "revolver";
        i.progress = step;
        i.maxProgress = max;
        return i;
    }
    // Rounds to the nearest whole number of frames, so 2.1 s gives 126 steps. Adding 0.5 before
    // the cast keeps a product just under a whole number from losing a frame.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) engine.Step(1.f / 60);
    }
    // A won game with the victory panel's reveal played to its end.
    void Win(ItemManager& m) {
        // The order matters: the win has to be recorded first, since the reveal shows the item
        // that the result selected. The 2.1 s cover the 1 s wait and the filling that follows.
        m.OnGameFinish(true);
        m.UnlockItem();
        Seconds(2.1f);
    }
    Engine engine;
};

TEST_F(RewardItems, TwoWinsUnlockTheFirstItemWithItsCelebrationAndTheThirdStartsTheNext) {
    ItemManager& m = Make({Item("Golden Revolver"), Item("Silver Shotgun")});
    Slider& slider = *m.itemSlider;
    Text& title = *m.titleText;
    // The title is hidden through its alpha and not by switching the object off, so the colour is
    // what has to be checked.
    EXPECT_FLOAT_EQ(title.GetColor().a, 0.f) << "the title waits for a completed item";

    m.OnGameFinish(true);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Golden Revolver"), 50) << "stored at once, before any animation";
    m.UnlockItem();
    // The picture: a black silhouette under the filling coloured picture, both of the item.
    Image& silhouette = *slider.GetTransform().GetChild(0)->GetSceneObject().GetComponent<Image>();
    Image& picture = *slider.fillRect->GetSceneObject().GetComponent<Image>();
    EXPECT_EQ(silhouette.GetColor(), Color(0, 0, 0, 1));
    EXPECT_EQ(silhouette.Sprite(), "revolver");
    EXPECT_EQ(picture.type, ImageType::Filled);
    EXPECT_EQ(picture.fillMethod, FillMethod::Vertical);
    EXPECT_FLOAT_EQ(slider.maxValue, 100.f);
    EXPECT_FALSE(slider.GetSceneObject().ActiveSelf()) << "shown 1 s after the panel opens";
    // Just past the 1 s delay, so the picture and its label have appeared while the filling has
    // barely begun.
    Seconds(1.05f);
    EXPECT_TRUE(slider.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(m.progressText->GetSceneObject().ActiveSelf());
    // About 1.55 s in, the value must lie strictly between the ends, which proves that it moves
    // gradually and does not jump to 50.
    Seconds(0.5f);
    EXPECT_GT(slider.Value(), 0.f);
    EXPECT_LT(slider.Value(), 50.f);
    // At about 2.15 s the filling is over and the value rests on the stored progress. A value of
    // 50 out of 100 gives a fill amount of 0.5.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(slider.Value(), 50.f);
    EXPECT_NEAR(picture.FillAmount(), 0.5f, 1e-5f);
    EXPECT_EQ(m.progressText->GetText(), "PROGRESS : 50%");
    EXPECT_FLOAT_EQ(title.GetColor().a, 0.f);
    EXPECT_FALSE(m.starExplosion->ActiveSelf()) << "half an item is no celebration";

    // The second win takes the stored value from 50 to 100, which completes the item and brings on
    // the title and stars.
    Win(m);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Golden Revolver"), 100);
    EXPECT_TRUE(m.items[0].IsUnlocked());
    EXPECT_EQ(m.progressText->GetText(), "PROGRESS : 100%");
    EXPECT_EQ(title.GetText(), "NEW ITEM UNLOCKED");
    EXPECT_FLOAT_EQ(title.GetColor().a, 1.f);
    EXPECT_TRUE(m.starExplosion->ActiveSelf());
    EXPECT_FALSE(m.backgroundParticles->ActiveSelf()) << "the particles come a second later";
    // The punch swells and settles again, so the largest scale over the run is kept. A single
    // sample at the end would show 1 and miss it.
    float widest = 0.f;
    // 66 frames are 1.1 s, enough for the particles to follow a second later and for the punch to
    // end.
    for (int i = 0; i < 66; ++i) {
        engine.Step(1.f / 60);
        widest = std::max(widest, slider.GetTransform().LocalScale().x);
    }
    EXPECT_GT(widest, 1.5f) << "the picture is punched";
    EXPECT_TRUE(m.backgroundParticles->ActiveSelf());
    EXPECT_NEAR(slider.GetTransform().LocalScale().x, 1.f, 1e-3f) << "and the punch settles";

    // The first item is full, so this win leaves it at 100 and gives its step to the second item.
    Win(m);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Golden Revolver"), 100);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Silver Shotgun"), 50);
    EXPECT_EQ(m.ItemToUnlock(), &m.items[1]);
}

TEST_F(RewardItems, ALossChangesNothingAndShowsNothing) {
    ItemManager& m = Make({Item("Golden Revolver")});
    // Starts from a half-finished item, so that both a gain and a reset after the loss would be
    // noticed.
    ZubrelPlayerPrefs::SetInt("Golden Revolver", 50);
    m.OnGameFinish(false);
    m.UnlockItem();
    Seconds(2.1f);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Golden Revolver"), 50);
    // With no item chosen, the reveal has nothing to show and the picture stays hidden even after
    // its usual time.
    EXPECT_EQ(m.ItemToUnlock(), nullptr);
    EXPECT_FALSE(m.itemSlider->GetSceneObject().ActiveSelf());
}

TEST_F(RewardItems, StepsThatOvershootAreClampedSoTheItemUnlocksAndTheListMovesOn) {
    // The first item's steps of 30 never land on 100 exactly, and the second has a maximum other
    // than 100, so a raw value and a percentage can be told apart.
    ItemManager& m = Make({Item("Golden Revolver", 30, 100), Item("Silver Shotgun", 100, 200)});
    m.useItemNameAsTitle = true;
    // The fourth win would reach 90 + 30 = 120 and is cut to 100.
    for (int expected : {30, 60, 90, 100}) {
        Win(m);
        EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Golden Revolver"), expected);
    }
    EXPECT_EQ(m.titleText->GetText(), "GOLDEN REVOLVER UNLOCKED");
    EXPECT_TRUE(m.starExplosion->ActiveSelf());
    // One step of 100 out of 200 is stored as 100 but shown as 50%.
    Win(m);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Silver Shotgun"), 100);
    EXPECT_EQ(m.progressText->GetText(), "PROGRESS : 50%") << "the percentage of the maximum, not the raw value";

    // A stored value past the maximum (an older list) counts as unlocked.
    ZubrelPlayerPrefs::SetInt("Silver Shotgun", 250);
    // The index -1 means that no item is left to unlock. It requires 250 of 200 to count as
    // finished, as a test for equality would keep the item open for good.
    EXPECT_EQ(m.NextItemIndex(), -1);
    m.OnGameFinish(true);
    EXPECT_EQ(m.ItemToUnlock(), nullptr) << "all unlocked: a win changes nothing";
    // The oversized value is left as stored and is not pulled back to the maximum.
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Silver Shotgun"), 250);
}

TEST_F(RewardItems, StepsBelowOneAreRefusedWhenTheSceneIsReadAndSkippedInCode) {
    for (const char* field : {"progress", "maxProgress"})
        for (int value : {0, -5}) {
            // Splices the field and value into a small scene, for example an item with "progress":
            // 0. Each field is tried with 0 and -5, so both are shown to have the lower limit.
            std::string text = std::string(R"({"objects": [{"name": "Items", "components": [{"type": "ItemManager",
                "items": [{"name": "Golden Revolver", ")") + field + "\": " + std::to_string(value) + "}]}]}]}";
            std::string error;
            // A null result means the scene was refused as a whole, and the error has to state the
            // permitted range.
            EXPECT_EQ(SceneFile::StageText(engine, "items.json", text, error), nullptr) << text;
            EXPECT_NE(error.find("outside the limits 1..1000000"), std::string::npos) << error;
        }

    // Items built in code do not pass through the scene reader, so the manager itself has to step
    // over the one with a step of 0.
    ItemManager& m = Make({Item("Broken", 0, 100), Item("Golden Revolver")});
    m.OnGameFinish(true);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Golden Revolver"), 50) << "the list does not stall on a bad item";
    // Skipping leaves no record behind, not even one holding zero.
    EXPECT_FALSE(SaveSystem::Exists("Broken"));
}

TEST(RewardItemLabels, ShowThePercentageOfTheMaximum) {
    // The percentage is cut down and not rounded, so 49.9 of 100 reads 49%. It is also capped, so
    // 500 of 100 reads 100%. The cases with maxima of 300 and 40 show that the value is divided by
    // the maximum.
    struct Case {
        float value;
        int max;
        const char* text;
    } cases[] = {{0, 100, "PROGRESS : 0%"},   {49.9f, 100, "PROGRESS : 49%"}, {100, 100, "PROGRESS : 100%"},
                 {150, 300, "PROGRESS : 50%"}, {30, 40, "PROGRESS : 75%"},   {500, 100, "PROGRESS : 100%"}};
    for (const Case& c : cases) EXPECT_EQ(ItemManager::ProgressLabel(c.value, c.max), c.text) << c.value << "/" << c.max;
}

}  // namespace
}  // namespace gulch::test
