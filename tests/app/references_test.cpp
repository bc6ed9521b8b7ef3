// References set by a scenario and references in a scene file go through one resolver: the
// same text is accepted or refused alike, with the same message. The probe scene names its
// object "Player" so that a path means the same object to both.
#include "app/game.h"
#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace gulch::app {
namespace {

TEST(References, RunnerAndSceneFileCheckTheTypeAlike) {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-references").string();
    Game game(c);
    std::string error;
    ASSERT_TRUE(game.LoadScene("town", error)) << error;
    struct Case {
        const char* value;
        const char* expect;  // empty: accepted
    } cases[] = {
        {R"("@PlayerSpeed")", ""},
        {"null", ""},
        {R"("@BG")", "asset \"BG\" is a AudioClip, expected FloatVariable"},
        {R"("@Nothing")", "unknown asset \"Nothing\""},
        {R"("Town/Nowhere")", "missing reference: no object at \"Town/Nowhere\""},
        {R"("Player")", "\"Player\" has no FloatVariable"},
        {"3", "expected a reference to FloatVariable"},
    };
    for (const Case& k : cases) {
        std::ostringstream out;
        ScenarioRunner runner(game.GetEngine(), game.Hooks(), out);
        auto r = runner.RunText(std::string("set Player#PlayerController.moveSpeed.variable ") + k.value + "\n");
        std::string scene = std::string(R"({"objects": [{"name": "Player", "components": [)"
                                        R"({"type": "PlayerController", "moveSpeed": {"variable": )") +
                            k.value + "}}]}]}";
        std::string sceneError;
        bool staged = SceneFile::StageText(game.GetEngine(), "probe.json", scene, sceneError) != nullptr;
        if (!*k.expect) {
            EXPECT_EQ(r.exitCode, 0) << k.value << ": " << r.message;
            EXPECT_TRUE(staged) << k.value << ": " << sceneError;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << k.value;
        EXPECT_NE(r.message.find(k.expect), std::string::npos) << k.value << " -> " << r.message;
        EXPECT_FALSE(staged) << k.value;
        EXPECT_NE(sceneError.find(k.expect), std::string::npos) << k.value << " -> " << sceneError;
    }
    // The refused values left the player's speed on its variable.
    std::ostringstream out;
    ScenarioRunner runner(game.GetEngine(), game.Hooks(), out);
    auto r = runner.RunText("set Player#PlayerController.moveSpeed.variable \"@PlayerSpeed\"\nset Player#PlayerController.moveSpeed.variable \"@BG\"\n");
    EXPECT_EQ(r.exitCode, 1);
    r = runner.RunText("get Player#PlayerController.moveSpeed.variable\n");
    EXPECT_NE(out.str().find("@PlayerSpeed"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace gulch::app
