#pragma once
// A small game scene built in code on an engine with tweens and (null-device) audio, over a
// fresh save folder: the registry, a game controller with its channels and panels, an audio
// manager with the eight shared sounds, and whatever a test adds.
#include "platform/sdk/services.h"
#include "flow/game_controller.h"
#include "frame/audio_manager.h"
#include "frame/events.h"
#include "frame/manager.h"
#include "platform/audio/audio_scene_system.h"
#include "platform/save/save_store.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "tests/persistence/save_fixture.h"

#include <cmath>
#include <functional>

namespace gulch::test {

// Counts the raises of a void channel.
class RaiseCounter : public IGameEventListener<Void> {
public:
    int raises = 0;
    void OnEventRaised(Void) override { ++raises; }
};

class FlowScene : public testutil::SaveFolderTest {
protected:
    FlowScene() {
        tween::Install(engine);
        audio::Install(engine);
        sdk::ServiceSet& services = sdk::Install(engine);
        haptics = &services.haptics;
        review = &services.review;
        analytics = &services.analytics;
        saveChannel = engine.Assets().Create<VoidEvent>("SaveData");
        resultChannel = engine.Assets().Create<BoolEvent>("Result");
        saveChannel->RegisterListener(&saves);
    }
    void SetUp() override {
        testutil::SaveFolderTest::SetUp();
        save::Settings s = save::DefaultStore().GetSettings();
        s.folder.clear();
        save::DefaultStore().SetSettings(s);
    }

    // Loads the scene: the standard objects, then `extra` under the registry's root.
    void Load(std::function<void(Engine&, SceneObject& root)> extra = {}) {
        extra_ = std::move(extra);
        if (!engine.HasScene("game")) engine.RegisterScene("game", [this](Engine& e, std::string&) {
            ++loads;
            SceneObject* root = e.CreateObject("Game");
            root->AddComponent<Manager>();
            SceneObject* audioObject = e.CreateObject("Audio", &root->GetTransform());
            auto* audio = audioObject->AddComponent<AudioManager>();
            for (const char* clip : {"Money", "ActiveUnlockItem", "Coin", "Pop", "LevelComplete", "LevelFail",
                                     "TrainHorn", "BG"}) {
                Sound s;
                s.clip = e.Assets().Load<AudioClip>(clip);
                audio->sounds.push_back(s);
            }
            auto* gc = e.CreateObject("GameController", &root->GetTransform())->AddComponent<GameController>();
            gc->SaveDataEvent = saveChannel;
            gc->onResult = resultChannel;
            SceneObject* victory = e.CreateObject("VictoryPanel", &root->GetTransform());
            gc->victoryPanel = victory->AddComponent<Canvas>();
            victory->SetActive(false);
            SceneObject* over = e.CreateObject("GameOverPanel", &root->GetTransform());
            gc->gameOverPanel = over->AddComponent<Canvas>();
            over->SetActive(false);
            if (extra_) extra_(e, *root);
            return true;
        });
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        controller = engine.FindObjectOfType<GameController>();
        audio = engine.FindObjectOfType<AudioManager>();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.f / 60);
    }
    // Looks the main behaviours up again (after a reload).
    void Refind() {
        controller = engine.FindObjectOfType<GameController>();
        audio = engine.FindObjectOfType<AudioManager>();
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
    bool Shown(const char* path) {
        SceneObject* o = engine.FindIncludingInactive(path);
        return o && o->ActiveSelf();
    }

    std::function<void(Engine&, SceneObject& root)> extra_;
    Engine engine;
    sdk::LocalHaptics* haptics = nullptr;
    sdk::LocalReview* review = nullptr;
    sdk::LocalAnalytics* analytics = nullptr;
    VoidEvent* saveChannel = nullptr;
    BoolEvent* resultChannel = nullptr;
    RaiseCounter saves;
    int loads = 0;  // scene builds, first load included
    GameController* controller = nullptr;
    AudioManager* audio = nullptr;
};

}  // namespace gulch::test
