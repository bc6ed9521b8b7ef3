// The game controller: the first result of a play, the victory and game-over sequences, the
// review after the first victory, the rate-limited vibration and sound, saving at a pause.
#include "frame/constants.h"
#include "persistence/player_prefs.h"
#include "persistence/record_store.h"
#include "platform/audio/audio_components.h"
#include "tests/flow/flow_fixture.h"
#include "ui/game_settings.h"
#include "ui/graph_manager.h"

namespace gulch::test {
namespace {

using GameControllerTest = FlowScene;

// The id indexes the sounds in the order the fixture pushed them, so the sound constants have to
// follow that order. The index is not checked.
bool Playing(AudioManager* a, std::uint8_t id) { return a->sounds[id].Source->IsPlaying(); }

// Keeps the order of the events and skips one without a kind, which reads as an empty string. Each
// comes back as JSON text, so a test can search it for a quoted play number.
std::vector<std::string> Progressions(const sdk::LocalAnalytics& a) {
    std::vector<std::string> out;
    for (const auto& e : a.Events())
        if (e.value("kind", "") == "progression") out.push_back(e.dump());
    return out;
}

TEST_F(GameControllerTest, OnlyTheFirstResultOfAPlayCounts) {
    Load();
    std::vector<bool> results;
    struct Listener : IGameEventListener<bool> {
        std::vector<bool>* out;
        void OnEventRaised(bool v) override { out->push_back(v); }
    } l;
    l.out = &results;
    resultChannel->RegisterListener(&l);

    controller->Result(false);  // the player dies...
    controller->Result(true);   // ...and the last loot is taken in the same play
    EXPECT_TRUE(GameController::IsGameOver);
    EXPECT_EQ(results, std::vector<bool>{false});
    // 66 frames, past the one-second delay: the loss has had its turn, and a victory let through
    // by the second call would show as well.
    Seconds(1.1);
    EXPECT_TRUE(Shown("Game/GameOverPanel"));
    EXPECT_FALSE(Shown("Game/VictoryPanel"));
    EXPECT_EQ(PlayerPrefs::GetInt("GamePlayCount", 1), 1) << "a loss leaves the count";
    // The listener is a local while the channel belongs to the fixture's engine, so it leaves
    // before its pointer would dangle.
    resultChannel->UnregisterListener(&l);
}

TEST_F(GameControllerTest, GameOverComesAfterOneRealSecondEvenWhenTimeStands) {
    Load();
    engine.GetTime().timeScale = 0.f;
    controller->Result(false);
    Seconds(0.95);
    EXPECT_FALSE(Shown("Game/GameOverPanel"));
    EXPECT_FALSE(Playing(audio, SoundConstants::Clip_LevelFail));
    // 57 frames have passed and 6 more make 63, so the two checks lie on either side of the 60
    // frames of one second.
    Seconds(0.1);
    EXPECT_TRUE(Shown("Game/GameOverPanel"));
    EXPECT_TRUE(Playing(audio, SoundConstants::Clip_LevelFail));
    auto events = Progressions(*analytics);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("\"1\""), std::string::npos) << events[0];
}

TEST_F(GameControllerTest, VictoriesCountPlaysAndTheFirstAsksForAReview) {
    Load();
    controller->Result(true);
    EXPECT_TRUE(Shown("Game/VictoryPanel"));
    EXPECT_TRUE(Playing(audio, SoundConstants::Clip_LevelComplete));
    EXPECT_EQ(PlayerPrefs::GetInt("GamePlayCount"), 2);
    // The answer to the request arrives by callback and the launch may need further frames, so
    // waiting and stepping alternate. The bound of ten rounds turns a launch that never comes into
    // a failed expectation instead of an endless loop.
    for (int i = 0; i < 10 && review->Launches() == 0; ++i) {
        review->WaitForCallbacks();
        Frames(1);
    }
    EXPECT_EQ(review->Requests(), 1);
    EXPECT_EQ(review->Launches(), 1);

    // The next play: the count is read again, the second victory asks for nothing.
    Load();
    EXPECT_EQ(GameController::GamePlayCount, 2);
    EXPECT_FALSE(GameController::IsGameOver);
    controller->Result(true);
    review->WaitForCallbacks();
    Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt("GamePlayCount"), 3);
    EXPECT_EQ(review->Requests(), 1);
    // The events of both plays are still there after the reload. Each carries the number of the
    // play just finished, not the raised count: the first win stores 2 but reports 1, the second
    // stores 3 and reports 2.
    auto events = Progressions(*analytics);
    ASSERT_EQ(events.size(), 2u) << ::testing::PrintToString(events);
    EXPECT_NE(events[0].find("\"1\""), std::string::npos) << events[0];
    EXPECT_NE(events[1].find("\"2\""), std::string::npos) << events[1];
}

TEST_F(GameControllerTest, AFailedReviewRequestEndsQuietly) {
    review->SetFailRequests(true);
    Load();
    controller->Result(true);
    review->WaitForCallbacks();
    Frames(3);
    EXPECT_EQ(review->Requests(), 1);
    EXPECT_EQ(review->Launches(), 0);
}

TEST_F(GameControllerTest, VibrationEveryFramePlaysAtMostEveryTenthOfASecond) {
    Load();
    std::vector<double> plays;
    for (int frame = 0; frame < 120; ++frame) {
        // Comparing the count around the call shows whether this very call played, so the times
        // collected are those of real plays.
        int before = haptics->PlayCount(sdk::HapticPreset::Selection);
        controller->Vibrate();
        if (haptics->PlayCount(sdk::HapticPreset::Selection) > before) plays.push_back(engine.GetTime().time);
        Frames(1);
    }
    // Without a lower bound a controller that never vibrates would pass the spacing check below.
    // Two seconds leave room for about twenty plays.
    ASSERT_GE(plays.size(), 8u);
    for (std::size_t i = 1; i < plays.size(); ++i) EXPECT_GE(plays[i] - plays[i - 1], 0.1 - 1e-6);

    // Switched off in the settings: nothing plays.
    GameSettings::Instance()->SetVibrateStatue(true);
    haptics->ResetCounts();
    for (int frame = 0; frame < 30; ++frame, Frames(1)) controller->Vibrate();
    EXPECT_EQ(haptics->TotalPlays(), 0);
    GameSettings::Instance()->SetVibrateStatue(false);
}

TEST_F(GameControllerTest, PlayAudioLetsOneSoundAtATime) {
    Load([](Engine& e, SceneObject& root) {
        auto* clip = e.Assets().Create<AudioClip>("TwoSeconds");
        clip->length = 2.f;
        for (const char* name : {"A", "B"}) e.CreateObject(name, &root.GetTransform())->AddComponent<AudioSource>()->clip = clip;
    });
    auto* a = engine.Find("Game/A")->GetComponent<AudioSource>();
    auto* b = engine.Find("Game/B")->GetComponent<AudioSource>();
    Frames(2);  // armed

    controller->PlayAudio(nullptr);  // nothing to play: the turn is kept
    controller->PlayAudio(a);
    EXPECT_EQ(controller->audioSource.Get(), a);
    EXPECT_FLOAT_EQ(controller->clipTime, 2.f);
    Seconds(1.0);
    controller->PlayAudio(b);
    EXPECT_EQ(controller->audioSource.Get(), a) << "b is dropped while a's clip lasts";
    // 2.1 seconds since a started, just past its two-second clip, so the turn is free again.
    Seconds(1.1);
    controller->PlayAudio(b);
    EXPECT_EQ(controller->audioSource.Get(), b);
}

TEST_F(GameControllerTest, PauseAndResumeSaveEveryRecordAndThePlayTime) {
    Load([](Engine& e, SceneObject& root) { e.CreateObject("Graph", &root.GetTransform())->AddComponent<GraphManager>(); });
    Seconds(2);
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    EXPECT_EQ(saves.raises, 2);
    // A missing record would load as 0.0, so this comparison proves a save only together with the
    // check below that the time played is above 1.9.
    EXPECT_NEAR(RecordStore::Load(RecordStore::Identifier("GameTimer"), 0.0), GraphManager::_gameTimer, 1e-9);
    EXPECT_GT(GraphManager::_gameTimer, 1.9);
}

}  // namespace
}  // namespace gulch::test
