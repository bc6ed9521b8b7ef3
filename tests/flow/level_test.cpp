// Levels: the index and its wrap, the replay of the levels' callbacks, the switch to battle
// with its fade, restarts and their saving, clearing the keys, the level selector.
#include "flow/level_controller.h"
#include "flow/level_manager.h"
#include "flow/level_selector.h"
#include "persistence/player_prefs.h"
#include "persistence/record_store.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "tests/flow/flow_fixture.h"

namespace gulch::test {

// What the levels' callbacks call.
class LevelRecorder : public Behaviour {
    GULCH_OBJECT(LevelRecorder, Behaviour)
public:
    // Static, so the notes do not go away with the recorder when a scene is reloaded; LoadLevels
    // empties them before each load.
    static inline std::vector<int> calls;
    void Note(int level) { calls.push_back(level); }
};
// Registers Note under the text name by which the callback entries in LoadLevels call it.
GULCH_DEFINE(LevelRecorder) { t.Op("Note", &LevelRecorder::Note); }

namespace {

// Extends the fixture's scene with a town, an inactive battle holding the levels, a recorder for
// the callbacks, a fader and, on request, a level selector. Values in PlayerPrefs have to be set
// before LoadLevels, because the level index is taken over while the scene loads.
class Levels : public FlowScene {
protected:
    // A scene with `count` levels and one callback list per level (up to `lists`).
    void LoadLevels(int count, int lists) {
        LevelRecorder::calls.clear();
        // The fixture keeps this builder and runs it again at every later build of the scene,
        // after LoadLevels has returned, so both numbers are captured by value.
        Load([this, count, lists](Engine& e, SceneObject& root) {
            SceneObject* town = e.CreateObject("Town");
            SceneObject* battle = e.CreateObject("Battle");
            battle->SetActive(false);
            auto* recorder = e.CreateObject("Recorder", &root.GetTransform())->AddComponent<LevelRecorder>();
            auto* levels = e.CreateObject("Levels", &root.GetTransform())->AddComponent<LevelController>();
            levels->town = town;
            levels->battle = battle;
            for (int i = 0; i < count; ++i)
                levels->allLevels.push_back(e.CreateObject("Level_" + std::to_string(i), &battle->GetTransform()));
            for (int i = 0; i < lists; ++i) {
                CallbackList list;
                // The final true makes the entry pass its stored argument, here the level's own
                // number, so the notes show which lists ran and in what order.
                list.entries.push_back({Ref<Object>(recorder), "Note", ArgFromValue(i), true});
                levels->levelCallbacks.push_back(list);
            }
            // One flag per level, none shown yet.
            levels->isEventShow.assign(static_cast<std::size_t>(count), false);
            SceneObject* fade = e.CreateObject("Fade", &root.GetTransform());
            fade->AddComponent<Canvas>();
            auto* image = e.CreateObject("Bg", &fade->GetTransform())->AddComponent<Image>();
            fade->AddComponent<LevelManager>()->traBg = image;
            if (withSelector_) {
                SceneObject* button = e.CreateTemplate("LevelButton");
                button->AddComponent<LevelLoaderButton>();
                e.CreateObject("Label", &button->GetTransform())->AddComponent<Text>();
                auto* selector = e.CreateObject("Selector", &root.GetTransform())->AddComponent<LevelSelector>();
                selector->_levelLoaderBtnTemplate = button->GetComponent<LevelLoaderButton>();
            }
        });
        Refind();
    }
    LevelController* levels() { return engine.FindObjectOfType<LevelController>(true); }
    LevelManager* fader() { return engine.FindObjectOfType<LevelManager>(true); }
    // Finds the image even while it is inactive. LoadLevels must have run, since a missing object
    // is not checked for.
    float FadeAlpha() { return engine.FindIncludingInactive("Game/Fade/Bg")->GetComponent<Image>()->GetColor().a; }
    // Set it before LoadLevels: the builder reads it when the scene is built.
    bool withSelector_ = false;
};

TEST_F(Levels, AWinAdvancesAndWrapsToTheThirdLevel) {
    struct Case {
        // With six levels the last index is 5. A win at 4 still moves on to 5, but a win at 5
        // would give 6, so the index returns to 2, the third level, and not to 0.
        int from, to;
    } cases[] = {{0, 1}, {4, 5}, {5, 2}};
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("LevelIndex", c.from);
        LoadLevels(6, 0);
        levels()->OnGameFinish(false);
        EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), c.from) << "a loss leaves the index";
        levels()->OnGameFinish(true);
        EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), c.to) << "from " << c.from;
        EXPECT_EQ(LevelController::LevelIndex, c.to);
    }
}

TEST_F(Levels, AnIndexOutsideTheLevelsFallsBackWithALogLine) {
    PlayerPrefs::SetInt("LevelIndex", 9);
    // Starts before the load, because the line is logged while the scene loads.
    LogCapture log;
    LoadLevels(3, 0);
    // Three levels end at index 2, so the stored 9 becomes the last level.
    EXPECT_EQ(LevelController::LevelIndex, 2);
    EXPECT_TRUE(log.Contains("level index 9"));
    // Two levels: the wrap to the third level would leave the list.
    PlayerPrefs::SetInt("LevelIndex", 1);
    LoadLevels(2, 0);
    levels()->OnGameFinish(true);
    // A win at index 1 leads past the end, and the wrap target 2 does not exist either, so the
    // index stays on the last level.
    EXPECT_EQ(LevelController::LevelIndex, 1);
}

TEST_F(Levels, TheCallbacksOfEveryLevelReachedReplayInOrderAfterAFifthOfASecond) {
    PlayerPrefs::SetInt("LevelIndex", 3);
    LoadLevels(6, 6);
    // 9 frames and the one stepped by Load make about 0.17 seconds, short of the 0.2 second delay;
    // the next 6 frames pass it.
    Seconds(0.15);
    EXPECT_TRUE(LevelRecorder::calls.empty());
    Seconds(0.1);
    EXPECT_EQ(LevelRecorder::calls, (std::vector<int>{0, 1, 2, 3}));
    // The stored index is still 3 but only two lists exist, so the replay stops at the end of the
    // lists.
    LoadLevels(6, 2);
    Seconds(0.3);
    EXPECT_EQ(LevelRecorder::calls, (std::vector<int>{0, 1}));
}

TEST_F(Levels, SwitchingToBattleSavesAtOnceShowsTheArenaAtOneSecondAndClearsAt1_3) {
    PlayerPrefs::SetInt("LevelIndex", 1);
    LoadLevels(3, 0);
    Seconds(0.5);  // the opening fade is over
    saves.raises = 0;
    levels()->SwitchBattle();
    levels()->SwitchBattle();  // a double tap
    EXPECT_EQ(saves.raises, 1) << "saved once, at once";
    EXPECT_TRUE(audio->Switched());
    // At 0.95 seconds the fade already covers the screen while the town still stands behind it;
    // the swap at one second is therefore hidden.
    Seconds(0.95);
    EXPECT_FALSE(Shown("Battle"));
    EXPECT_NEAR(FadeAlpha(), 1.f, 1e-3);
    Seconds(0.1);
    EXPECT_TRUE(Shown("Battle"));
    EXPECT_FALSE(Shown("Town"));
    // The stored index is 1, so of the levels under the battle that one is shown and the first is
    // not.
    EXPECT_TRUE(Shown("Battle/Level_1"));
    EXPECT_FALSE(Shown("Battle/Level_0"));
    // About 1.35 seconds after the switch, just past the end of the fade. The canvas is switched
    // off as well, not merely left transparent.
    Seconds(0.3);
    EXPECT_NEAR(FadeAlpha(), 0.f, 1e-3);
    EXPECT_FALSE(fader()->_canvas->IsEnabled());
}

TEST_F(Levels, TheFadeRunsItsActionOnceAtOneSecondEvenWhenTimeStands) {
    LoadLevels(3, 0);
    int runs = 0;
    engine.GetTime().timeScale = 0.f;
    fader()->FadeEffect([&] { ++runs; });
    Seconds(0.95);
    EXPECT_EQ(runs, 0);
    Seconds(0.1);
    EXPECT_EQ(runs, 1);
    // A further second would expose an action that runs again when the fade clears.
    Seconds(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(Levels, TwoRestartsReloadOnceAndTheTownIsSavedFirst) {
    LoadLevels(3, 0);
    Seconds(0.5);
    saves.raises = 0;
    int before = loads;
    fader()->RestartLevel();
    Seconds(0.1);
    // Comes while the first restart is still under way, so it must neither save nor reload a
    // second time.
    fader()->RestartLevel();
    EXPECT_EQ(saves.raises, 1) << "a restart from the town saves every record first";
    Seconds(0.4);
    EXPECT_EQ(loads, before + 1);
    Seconds(1);
    EXPECT_EQ(loads, before + 1);

    // After a battle the switch has saved the town: the restart raises nothing more.
    Refind();
    levels()->SwitchBattle();
    Seconds(1.5);
    // Reset after the switch, which raises the save channel itself, so only the restart is
    // counted.
    saves.raises = 0;
    fader()->RestartLevel();
    Seconds(0.5);
    EXPECT_EQ(saves.raises, 0);
    EXPECT_EQ(loads, before + 2);
}

TEST_F(Levels, ClearingTheKeysRestartsAtLevelZeroAndKeepsTheRecords) {
    PlayerPrefs::SetInt("LevelIndex", 2);
    PlayerPrefs::SetInt("GamePlayCount", 5);
    // A record in the save folder, unlike the two keys above. Clearing the keys takes the level
    // index back to 0 and the play count to 1, while this one must still load as 7.
    ASSERT_TRUE(RecordStore::Save("WoodPile.json", 7));
    LoadLevels(3, 0);
    EXPECT_EQ(GameController::GamePlayCount, 5);
    fader()->ClearDataAndRestart();
    Seconds(0.5);
    Refind();
    EXPECT_EQ(LevelController::LevelIndex, 0);
    EXPECT_EQ(GameController::GamePlayCount, 1);
    EXPECT_EQ(RecordStore::Load("WoodPile.json", 0), 7);
}

TEST_F(Levels, AChosenLevelOutlivesTheReload) {
    LoadLevels(4, 0);
    levels()->LoadLevel(3);
    Seconds(0.5);
    EXPECT_EQ(LevelController::LevelIndex, 3);
    // The choice is stored as a key too, which is where a newly loaded scene takes its index from.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 3);
}

TEST_F(Levels, TheSelectorShowsTwoDigitButtonsThatLoadTheirLevel) {
    withSelector_ = true;
    LoadLevels(12, 0);
    Frames(1);
    for (int i = 1; i <= 12; ++i) {
        SceneObject* b = engine.Find("Game/Selector/Level_" + LevelSelector::Label(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->GetComponentInChildren<Text>()->GetText(), LevelSelector::Label(i));
    }
    EXPECT_EQ(LevelSelector::Label(1), "01");
    EXPECT_EQ(LevelSelector::Label(12), "12");
    // Labels count from 1 and indices from 0, so button 05 loads index 4.
    engine.Find("Game/Selector/Level_05")->GetComponent<LevelLoaderButton>()->OnClick();
    Seconds(0.5);
    EXPECT_EQ(LevelController::LevelIndex, 4);
}

TEST_F(Levels, NewContentIsPresentedOnceAndTheShownListIsSaved) {
    LoadLevels(3, 3);
    levels()->LoadGame();
    EXPECT_TRUE(levels()->isEventShow[0]);
    levels()->SaveGame();
    // A stored list shorter than the scene's is laid over it entry by entry.
    ASSERT_TRUE(RecordStore::Save("LevelController.json", std::vector<bool>{true}));
    LoadLevels(3, 3);
    levels()->LoadGame();
    // The stored entry replaces the first flag only, and the list keeps the scene's length of
    // three.
    EXPECT_EQ(levels()->isEventShow, (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace gulch::test
