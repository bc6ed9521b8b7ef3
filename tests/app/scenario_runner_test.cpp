/*
 * Runs short scenario scripts against a tiny scene and checks the exit code, the failed line, the
 * message and the printed output. The fixture sets up an engine with a Walker on the Player
 * object, and hooks that pass the script's stick to it; Run hands the text to a new
 * ScenarioRunner. Scripts reach fields and operations by the names Walker registers, and the stick
 * moves the player only as frames are stepped. The engine lasts for a whole test, so a later Run
 * finds what an earlier one changed.
 */
#include "app/scenario_runner.h"

#include "platform/scene/callback_list.h"
#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace gulch::app {

// A stand-in walker: moves its object along the stick each frame.
class Walker : public Behaviour {
    GULCH_OBJECT(Walker, Behaviour)
public:
    float speed = 5;
    Vec2 stick{0};
    int pauses = 0;
    std::vector<int> marks;
    Ref<Walker> partner;
    // At the default speed of 5, a stick of 0 1 held for one second moves the object 5 units along
    // z, the middle of the 4.9 to 5.1 that the first script expects.
    void Update() override {
        Vec3 p = GetTransform().Position();
        GetTransform().SetPosition(p + Vec3(stick.x, 0, stick.y) * speed * Engine::Get().GetTime().deltaTime);
    }
    // Resuming adds nothing, so one pause and one resume leave the count at 1.
    void OnApplicationPause(bool paused) override { pauses += paused ? 1 : 0; }
    void Mark(int m) { marks.push_back(m); }
    int crowd = 0;  // [Limit: 0..100]
    void Hurry(float by) { speed *= by; }
};
// These strings are the names scripts write, as in Player#Walker.speed, so a rename here breaks
// the scripts below.
GULCH_DEFINE(Walker) {
    t.Field("speed", &Walker::speed);
    // The limit applies to values set by name, where 101 is refused; code that assigns the member
    // directly is not checked.
    t.Field("crowd", &Walker::crowd).Limit(0, 100);
    t.Op("Hurry", &Walker::Hurry);
    t.Field("pauses", &Walker::pauses);
    t.Field("marks", &Walker::marks);
    t.Field("partner", &Walker::partner);
    t.Op("Mark", &Walker::Mark);
}

namespace {

// The Well stands at z 10 and the Player, given no position, starts at 0. The numbers in the
// scripts rest on both.
const char* kScene = R"({"objects": [
  {"name": "Town", "children": [{"name": "Well", "position": [0, 0, 10]}]},
  {"name": "Player", "components": [{"type": "Walker"}]}
]})";

class Runner : public ::testing::Test {
protected:
    Runner() {
        std::string e;
        auto staged = SceneFile::StageText(engine, "t.json", kScene, e);
        EXPECT_NE(staged, nullptr) << e;
        staged->Commit();
        // The name lets a script's reload build the scene anew. The loader commits only what was
        // staged; otherwise it returns false with the reason in err.
        engine.RegisterScene("t", [](Engine& en, std::string& err) {
            auto s = SceneFile::StageText(en, "t.json", kScene, err);
            if (!s) return false;
            s->Commit();
            return true;
        });
        engine.LoadSceneNow("t");
        // Each hook looks the player up when called, since a reload builds the object again and a
        // stored pointer could dangle.
        hooks.player = [this] { return engine.Find("Player"); };
        hooks.stick = [this](float x, float y) { engine.Find("Player")->GetComponent<Walker>()->stick = {x, y}; };
        hooks.release = [this] { engine.Find("Player")->GetComponent<Walker>()->stick = {0, 0}; };
    }
    // Clearing the output first leaves just the latest script's lines in it, and a new runner
    // carries over no settings from the last.
    ScenarioResult Run(const std::string& text) {
        out.str("");
        ScenarioRunner r(engine, hooks, out);
        return r.RunText(text);
    }
    Engine engine;
    ScenarioHooks hooks;
    std::ostringstream out;
};

// The order of the lines matters: the walk ends near z 5, the teleport to the Well gives 10, and
// the reload brings the player back to 0.
TEST_F(Runner, CommandsThatHoldExitZero) {
    auto r = Run(R"(# walk north for a second
stick 0 1
step 1
release
expect Player.position.z >= 4.9
expect Player.position.z <= 5.1
set Player#Walker.speed 2
expect Player#Walker.speed == 2
call Player#Walker.Mark 4
expect Player#Walker.marks[0] == 4
get Player#Walker.marks
set Player#Walker.partner "Player"
expect Player#Walker.partner == "Player#Walker"
# What get prints can be set back (a field is written whole, references and all).
set Player#Walker.partner "Player#Walker"
expect Player#Walker.partner == "Player#Walker"
pause
resume
expect Player#Walker.pauses == 1
frames 3
teleport Town/Well
expect Player.position.z == 10
list Town
log off
log on
reload
expect Player.position.z == 0
)");
    EXPECT_EQ(r.exitCode, 0) << r.message << "\n" << out.str();
    EXPECT_NE(out.str().find(R"("cmd":"get")"), std::string::npos);
    EXPECT_NE(out.str().find(R"("path":"Town/Well")"), std::string::npos);
}

TEST_F(Runner, GotoSteersLikeAPlayer) {
    // The Well is at z 10, so stopping up to 1 unit short still counts as arriving.
    auto r = Run("goto Town/Well\nexpect Player.position.z >= 9\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(Runner, FailuresNameTheLineAndWhatWasFound) {
    struct Case {
        const char* text;
        int line;
        const char* expect;
    } cases[] = {
        {"step 0.1\nexpect Player.position.z == 3\n", 2, "expected Player.position.z == 3, found 0"},
        {"get Nobody#Walker.speed\n", 1, "no object at \"Nobody\""},
        {"get Player#Walker.sped\n", 1, "Walker has no field \"sped\""},
        {"get Player#Shop.price\n", 1, "has no component Shop"},
        {"call Player#Walker.Jump\n", 1, "no operation \"Jump\""},
        {"\n\nfly away\n", 3, "unknown command \"fly\""},
        {"step soon\n", 1, "step expects a non-negative number"},
        {"stick 2 0\n", 1, "stick expects two numbers in -1..1"},
        {"set Player#Walker.speed \"fast\"\n", 1, "expected a number"},
        {"get Player#Walker.marks[3]\n", 1, "out of range"},
        {"expect Player#Walker.speed ~ 3\n", 1, "unknown operator"},
        {"screenshot a.png\n", 1, "not available"},
    };
    for (auto& c : cases) {
        auto r = Run(c.text);
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_EQ(r.failedLine, c.line) << c.text;
        EXPECT_NE(r.message.find("line " + std::to_string(c.line) + ":"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.expect), std::string::npos) << c.text << " -> " << r.message;
    }
}

TEST_F(Runner, RunStopsAtTheFirstFailure) {
    auto r = Run("expect Player.position.x == 1\ncall Player#Walker.Mark 1\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(engine.Find("Player")->GetComponent<Walker>()->marks.empty());
}

// Hostile lines: each is refused with its line number, and the runner (and the process) live on.
TEST_F(Runner, HostileLinesAreRefusedNotFatal) {
    // 5000 nested arrays go far past the limit of 32 levels; a reader that recursed without a
    // limit could run out of stack.
    std::string deep = "set Player#Walker.marks " + std::string(5000, '[') + std::string(5000, ']') + "\n";
    struct Case {
        std::string text;
        const char* expect;
    } cases[] = {
        {"get Player#Walker.speed \xff\xfe\n", "not valid UTF-8"},
        {"get Player#Walker.marks[99999999999999999999999]\n", "out of range"},
        {deep, "value nesting deeper than 32 levels"},
        {"frames 3e9\n", "frames 3e9 would run the scenario past its limit of 10000000 frames"},
        {"step 1e9\n", "past its limit"},
        {"call Player#Walker.Hurry 1e60\n", "outside the number range"},
        {"call Player#Walker.Mark 4294967299\n", "outside the whole-number range"},
        {"set Player.layer 4294967299\n", "cannot set object value \"layer\""},
        {"set Player#Walker.crowd 101\n", "101 is outside the limits 0..100 of crowd"},
        {"set Player#Walker.speed 1e400\n", "expected a number"},
    };
    for (auto& c : cases) {
        auto r = Run(c.text);
        // Only the first 60 characters are shown, as the nested case is over 10000 long.
        EXPECT_EQ(r.exitCode, 1) << c.text.substr(0, 60);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the line number.
        EXPECT_EQ(r.message.rfind("line 1: ", 0), 0u) << r.message;
        EXPECT_NE(r.message.find(c.expect), std::string::npos) << c.text.substr(0, 60) << " -> " << r.message;
        // Every result line stays valid JSON, even when the command held broken text.
        std::istringstream lines(out.str());
        // With exceptions off, bad JSON parses to a discarded value, so a broken line fails the
        // check instead of throwing.
        for (std::string l; std::getline(lines, l);) EXPECT_FALSE(nlohmann::json::parse(l, nullptr, false).is_discarded()) << l;
    }
    // 4294967299 is 2 to the power 32 plus 3, so a value cut to 32 bits would have left the layer
    // at 3.
    EXPECT_EQ(engine.Find("Player")->Layer(), 0);
}

TEST_F(Runner, FramesOfARunAddUpToOneCap) {
    out.str("");
    ScenarioRunner r(engine, hooks, out);
    r.maxRunFrames = 100;
    auto result = r.RunText("frames 60\nstep 1\nframes 10\n");
    EXPECT_EQ(result.failedLine, 2);
    EXPECT_NE(result.message.find("(60 run so far)"), std::string::npos) << result.message;
    // Under the cap a step reports the frames it ran, never a wrapped count.
    auto ok = Run("step 2\n");
    // This runner has the default cap, so 2 seconds run in full as 120 frames.
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_NE(out.str().find(R"("frames":120)"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace gulch::app
