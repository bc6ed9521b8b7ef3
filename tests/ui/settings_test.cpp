// Settings and diagnostics: the switches and their keys, the play-time label, the debug outline
// and the hot keys.
#include "persistence/player_prefs.h"
#include "persistence/record_store.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/audio_scene_system.h"
#include "platform/device/link.h"
#include "platform/physics/collider_components.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "tests/persistence/save_fixture.h"
#include "ui/debug_box_collider.h"
#include "ui/game_settings.h"
#include "ui/graph_manager.h"
#include "ui/hot_key.h"
#include "ui/settings_manager.h"

namespace gulch::test {
namespace {

// Puts the settings, the diagnostics label, a box with a debug outline and a hot key into one
// scene. Several of the things tested are static and outlive the engine, so the destructor
// restores them.
class Settings : public testutil::SaveFolderTest {
protected:
    Settings() {
        audio::Install(engine);
        engine.RegisterScene("game", [](Engine& e, std::string&) {
            e.CreateObject("Settings")->AddComponent<SettingsManager>();
            SceneObject* label = e.CreateObject("Diagnostics");
            // The right-hand side adds the text to the same object, so hiding that object through
            // the hot key hides the label and its manager together.
            label->AddComponent<GraphManager>()->uiText = label->AddComponent<Text>();
            SceneObject* crate = e.CreateObject("Crate");
            // A scale other than 1 lets the outline test see whether the collider's size is
            // multiplied by it.
            crate->GetTransform().SetLocalScale(Vec3(2.f));
            crate->AddComponent<BoxCollider>()->size = Vec3(1, 2, 3);
            crate->AddComponent<DebugBoxCollider>();
            auto* key = e.CreateObject("Keys")->AddComponent<HotKey>();
            key->key = "F3";
            // The key acts on the diagnostics object, which the last test looks up by name.
            key->target = label;
            return true;
        });
    }
    // Sound pause, the debug view and the link launcher are shared by the whole process. Left set,
    // they would carry over into the next test.
    ~Settings() override {
        AudioListener::SetPause(false);
        DebugBoxCollider::SetDebugView(false);
        device::SetLinkLauncherForTests({});
    }
    // Loads the scene and takes one step so the new components get an update. That step also adds
    // 1/60 s to the play time.
    void Load() {
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        engine.Step(1.f / 60);
    }
    // Looked up on each call and not kept, because a reload replaces the object and an old pointer
    // would dangle.
    SettingsManager* settings() { return engine.FindObjectOfType<SettingsManager>(); }
    Engine engine;
};

TEST_F(Settings, MutedStaysMutedAcrossReloadsAndRestartsOfTheGame) {
    Load();
    EXPECT_FALSE(settings()->IsMuted());
    settings()->ToggleSound();
    EXPECT_TRUE(AudioListener::Pause());
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "True");
    Load();  // a scene reload
    EXPECT_TRUE(AudioListener::Pause());
    AudioListener::SetPause(false);  // the game quits...
    // Clears the mark that the settings were already restored, so the next load reads the stored
    // switch again as a fresh start of the program would.
    GameSettings::ForgetRestoredForTests();
    Load();  // ...and starts again
    EXPECT_TRUE(AudioListener::Pause()) << "players expect their switch to persist";
    settings()->ToggleSound();
    EXPECT_FALSE(AudioListener::Pause());
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "False");

    settings()->ToggleVibrate();
    // The stored value says whether vibration is off, so "True" here means no vibration, just as
    // "True" under "Sound" means muted.
    EXPECT_TRUE(settings()->IsVibrationOff());
    EXPECT_EQ(PlayerPrefs::GetString("Vibrate"), "True");
}

TEST_F(Settings, LinksOpenTheSettingsAddresses) {
    Load();
    std::vector<std::string> opened;
    // Replaces the real launcher, so no browser opens. The address is the last argument of the
    // command, and returning true reports a successful launch.
    device::SetLinkLauncherForTests([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    // Just one address is changed, so the two links can be told apart: the privacy policy still
    // gives the placeholder.
    GameSettings::Instance()->url_Android_MoreGames = "https://example.com/more";
    settings()->OpenPrivacyPolicy();
    settings()->OpenMoreGames();
    EXPECT_EQ(opened, (std::vector<std::string>{GameSettings::kPlaceholderUrl, "https://example.com/more"}));
}

TEST_F(Settings, TheLabelShowsASmoothedRateAndTheSavedPlayTime) {
    // Seconds are cut down, so 59.9 reads 00 : 59. Minutes wrap at the hour: 3725 s is 62 min 5 s
    // and reads 02 : 05, the same as 125 s.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "00 : 00"}, {59.9, "00 : 59"}, {125, "02 : 05"}, {3725, "02 : 05"}, {6.0 * 86400 + 61, "01 : 01"}};
    for (const Case& c : cases) EXPECT_EQ(GraphManager::TimerText(c.seconds), c.text) << c.seconds;
    // A frame time of zero would otherwise mean a division by zero.
    EXPECT_EQ(GraphManager::FrameRateText(0.f), "0 fps") << "never inf";

    // Saved before the load, because the timer takes up the stored play time when the scene
    // starts.
    ASSERT_TRUE(RecordStore::Save("GameTimer.json", 3725.0));
    Load();
    // 120 steps of 1/30 s add 4 s, so the total of about 3729 s reads 02 : 09. The run is also
    // long enough for the smoothed rate to settle at 30 after the 1/60 s step in Load.
    for (int i = 0; i < 120; ++i) engine.Step(1.f / 30);
    auto* graph = engine.FindObjectOfType<GraphManager>();
    std::string text = graph->uiText->GetText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "30 fps");
    EXPECT_NE(text.find("02 : 09"), std::string::npos) << text;
    graph->SaveTime();
    // The tolerance of 0.05 leaves room for the extra 1/60 s from the step in Load.
    EXPECT_NEAR(RecordStore::Load("GameTimer.json", 0.0), 3729.0, 0.05);

    // After six days a float would stop counting frames; the double keeps going.
    GraphManager::_gameTimer = 6.0 * 86400;
    engine.Step(1.f / 60);
    EXPECT_GT(GraphManager::_gameTimer, 6.0 * 86400);
}

TEST_F(Settings, TheDebugViewOutlinesBoxesAndHotKeysToggleTheirTarget) {
    Load();
    auto* box = engine.FindObjectOfType<DebugBoxCollider>();
    EXPECT_FALSE(box->OutlineShown());
    DebugBoxCollider::SetDebugView(true);
    // The outline follows the static switch at the next update, so a step is needed after each
    // change.
    engine.Step(1.f / 60);
    ASSERT_TRUE(box->OutlineShown());
    SceneObject* edge = engine.Find("Crate/DebugOutline/Edge_0");
    ASSERT_NE(edge, nullptr);
    // The collider is 1 wide and the crate's scale is 2, which gives 2, and the edge is 0.05
    // longer than that.
    EXPECT_NEAR(edge->GetTransform().LocalScale().x, 2.f + 0.05f, 1e-4) << "size times the local scale";
    DebugBoxCollider::SetDebugView(false);
    engine.Step(1.f / 60);
    EXPECT_FALSE(box->OutlineShown());

    // Press returns how many hot keys answered, which is 1 for F3 and 0 for F4, which nothing
    // uses.
    EXPECT_EQ(HotKey::Press("F3"), 1);
    // The label is switched off at this point, so it is looked up with the search that includes
    // inactive objects.
    EXPECT_FALSE(engine.FindIncludingInactive("Diagnostics")->ActiveSelf());
    EXPECT_EQ(HotKey::Press("F3"), 1);
    EXPECT_TRUE(engine.Find("Diagnostics")->ActiveSelf());
    EXPECT_EQ(HotKey::Press("F4"), 0);
}

}  // namespace
}  // namespace gulch::test
