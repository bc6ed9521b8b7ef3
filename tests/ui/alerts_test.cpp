// Alerts: pooled messages that stand, float and fade in real time; a missing template.
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/alert_manager.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

// Builds a small scene with an alert manager and, unless a test says otherwise, the template its
// messages are made from. Time moves when a test calls Frames, so the timings below are exact
// frame counts at 60 per second.
class Alerts : public ::testing::Test {
protected:
    Alerts() {
        tween::Install(engine);
        // The callback runs at load and reads withTemplate then, so a test has to change the flag
        // before it calls Load.
        engine.RegisterScene("game", [this](Engine& e, std::string&) {
            if (withTemplate) {
                SceneObject* t = e.CreateTemplate("AlertPrefab");
                t->AddComponent<CanvasGroup>();
                t->AddComponent<Alert>();
                // This height of 200 is the resting position that the later checks measure the
                // float against.
                t->GetTransform().SetLocalPosition(Vec3(0, 200, 0));
                e.CreateObject("Label", &t->GetTransform())->AddComponent<Text>();
            }
            e.CreateObject("Alerts")->AddComponent<AlertManager>();
            return true;
        });
    }
    void Load() { ASSERT_TRUE(engine.LoadSceneNow("game")); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.f / 60);
    }
    // Gives the alerts on screen. The tests rely on pooled alerts being left out: the list is
    // empty while the pool still counts two inactive ones.
    std::vector<Alert*> Showing() {
        std::vector<Alert*> out;
        for (Alert* a : engine.FindObjectsOfType<Alert>()) out.push_back(a);
        return out;
    }
    bool withTemplate = true;
    Engine engine;
};

TEST_F(Alerts, MessagesStandThenFloatAndFadeTogetherAndThePoolIsReused) {
    Load();
    AlertManager* m = AlertManager::Instance();
    engine.GetTime().timeScale = 0.f;  // alerts run in real time
    // Each message floats for 1 s after standing for 0.5 s. At 1.0 s it is therefore 0.5 s into
    // its float, and it is finished at 1.5 s.
    m->Notification("+10", 1.f, 0.5f);
    m->Notification("+20", 1.f, 0.5f);
    auto shown = Showing();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->GetTransform().Position(), shown[1]->GetTransform().Position());
    Frames(24);  // 0.4 s: still standing
    EXPECT_NEAR(shown[0]->GetTransform().LocalPosition().y, 200.f, 1e-3);
    Frames(36);  // 1.0 s: halfway up, together
    EXPECT_GT(shown[0]->GetTransform().LocalPosition().y, 210.f);
    EXPECT_FLOAT_EQ(shown[0]->GetTransform().LocalPosition().y, shown[1]->GetTransform().LocalPosition().y);
    EXPECT_LT(shown[0]->_cg->Alpha(), 1.f);
    // That makes 24 + 36 + 40 = 100 frames, about 1.67 s, which is past the end at 1.5 s.
    Frames(40);
    EXPECT_TRUE(Showing().empty()) << "both went back to the pool";
    EXPECT_EQ(m->AlertPool.CountInactive(), 2u);

    m->Notification("again", 1.f, 0.f);  // no delay: it floats at once
    auto again = Showing();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(m->AlertPool.CountAll(), 2u) << "reused";
    // The fade left this alert transparent and raised, so reuse has to restore its alpha, height
    // and text.
    EXPECT_FLOAT_EQ(again[0]->_cg->Alpha(), 1.f);
    EXPECT_NEAR(again[0]->GetTransform().LocalPosition().y, 200.f, 1e-3);
    EXPECT_EQ(again[0]->_alertText->GetText(), "again");
    Frames(2);
    EXPECT_GT(again[0]->GetTransform().LocalPosition().y, 200.f);
}

TEST_F(Alerts, AZeroDurationGoesAtTheNextUpdate) {
    Load();
    AlertManager::Instance()->Notification("gone", 0.f, 0.f);
    EXPECT_EQ(Showing().size(), 1u);
    Frames(2);
    EXPECT_TRUE(Showing().empty());
}

TEST_F(Alerts, WithoutATemplateMessagesAreDroppedWithOneLine) {
    // The flag has to be cleared before Load, since the scene callback reads it there.
    withTemplate = false;
    Load();
    LogCapture log;
    // Three messages are sent so that a warning repeated for each of them would show up as a count
    // of 3.
    for (int i = 0; i < 3; ++i) AlertManager::Instance()->Notification("lost", 1.f, 0.5f);
    EXPECT_EQ(log.Count("UI/AlertPrefab"), 1);
    EXPECT_TRUE(Showing().empty());
}

}  // namespace
}  // namespace gulch::test
