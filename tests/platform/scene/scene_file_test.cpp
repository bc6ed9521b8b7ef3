/*
 * Loads scene text in two steps and checks both outcomes. Staging parses the text and builds its
 * objects, resolving references, templates and bindings; committing then lets them enter the scene
 * and runs their creation calls. A file that fails in staging gives a null result and one message,
 * and its objects, templates and assets are withdrawn. The tests share the engine of their fixture
 * and the global journal, which is cleared before each one.
 */
#include "platform/scene/scene_file.h"

#include "platform/device/content.h"
#include "platform/scene/callback_list.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace gulch::test {

// A minimal asset, with one value to show that an "@" reference reached the right one.
class Score : public Asset {
    GULCH_OBJECT(Score, Asset)
public:
    int value = 0;
};
GULCH_DEFINE(Score) { t.Field("value", &Score::value); }

// Covers a number, a reference into the scene, a reference to an asset and a callback. opened is
// not declared, so it can only change through Open.
class Door : public Behaviour {
    GULCH_OBJECT(Door, Behaviour)
public:
    float width = 1;
    Ref<Transform> hinge;
    Ref<Score> score;
    CallbackList onOpen;
    int opened = 0;
    void Open(int by) { opened += by; }
};
GULCH_DEFINE(Door) {
    t.Field("width", &Door::width);
    t.Field("hinge", &Door::hinge);
    t.Field("score", &Door::score);
    t.Field("onOpen", &Door::onOpen);
    t.Op("Open", &Door::Open);
}

namespace {

// Gate refers to its own parts in both directions: its Door points down with "./Hinge" and the
// child's Door points up with "..". NorthGate is made from it, which tests that both follow the
// instance, and "set" overrides one field of that instance.
const char* kGood = R"({
  // comments are allowed
  "assets": [ {"name": "Points", "type": "Score", "value": 5} ],
  "templates": [
    {"name": "Gate", "components": [{"type": "Door", "width": 2, "hinge": "./Hinge"}],
     "children": [{"name": "Hinge", "position": [1, 0, 0], "components": [{"type": "Door", "hinge": ".."}]}]}
  ],
  "objects": [
    {"name": "Town", "children": [
      {"name": "Bank", "position": [3, 0, 4], "rotation": [0, 90, 0],
       "components": [{"type": "Door", "score": "@Points", "hinge": "Town/Bank",
                       "onOpen": [{"target": "Town/Bank", "call": "Open", "arg": 2}]},
                      {"type": "Probe", "label": "bank"}]},
      {"template": "Gate", "name": "NorthGate", "position": [0, 0, 10], "set": {"Door.width": 7}}
    ]}
  ]
})";

class SceneFiles : public ::testing::Test {
protected:
    // The journal is one static list for the whole process, so entries from earlier tests would
    // break the exact comparisons.
    void SetUp() override { Journal().clear(); }
    // Expects a refusal and returns its message. The count is compared with the one before the
    // call, not with zero, so it also works when the engine already holds a scene.
    std::string Fail(const std::string& text) {
        std::string error;
        std::size_t before = engine.ObjectCount();
        auto staged = SceneFile::StageText(engine, "bad.json", text, error);
        EXPECT_EQ(staged, nullptr);
        EXPECT_EQ(engine.ObjectCount(), before) << "nothing of a bad file may remain";
        EXPECT_EQ(engine.FindTemplate("__staging__"), nullptr);
        return error;
    }
    Engine engine;
};

TEST_F(SceneFiles, GoodFileLoadsWithReferencesTemplatesAndBindings) {
    std::string error;
    auto staged = SceneFile::StageText(engine, "good.json", kGood, error);
    ASSERT_NE(staged, nullptr) << error;
    EXPECT_TRUE(Journal().empty()) << "no creation call before commit";
    staged->Commit();
    // Bank is the one object with a Probe. Start is absent because no step has been run yet.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bank.Awake", "bank.OnEnable"}));
    SceneObject* bank = engine.Find("Town/Bank");
    ASSERT_NE(bank, nullptr);
    // Town stands at the origin, so Bank's world position equals the local one given in the file.
    EXPECT_NEAR(bank->GetTransform().Position().x, 3, 1e-5);
    EXPECT_NEAR(bank->GetTransform().EulerAngles().y, 90, 1e-3);
    auto* door = bank->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->hinge.Get(), &bank->GetTransform());
    ASSERT_TRUE(door->score);
    EXPECT_EQ(door->score->value, 5);
    // The binding names the object Town/Bank, and Open is found on its Door. The stored argument 2
    // takes opened from 0 to 2.
    door->onOpen.Invoke();
    EXPECT_EQ(door->opened, 2);
    SceneObject* gate = engine.Find("Town/NorthGate");
    ASSERT_NE(gate, nullptr);
    auto* gd = gate->GetComponent<Door>();
    // The override wins over the template's width of 2.
    EXPECT_FLOAT_EQ(gd->width, 7);
    EXPECT_EQ(gd->hinge.Get(), gate->GetTransform().Find("Hinge")) << "template references remap to the instance";
    auto* hingeDoor = gate->GetTransform().Find("Hinge")->GetSceneObject().GetComponent<Door>();
    ASSERT_NE(hingeDoor, nullptr);
    EXPECT_EQ(hingeDoor->hinge.Get(), &gate->GetTransform()) << "\"..\" is the parent";
    // Committing keeps the template registered, so code can make more instances later.
    EXPECT_NE(engine.FindTemplate("Gate"), nullptr);
}

TEST_F(SceneFiles, BadFilesAreRefusedWithOneClearMessage) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "wdth": 1}]}]})", "unknown field \"wdth\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "width": "wide"}]}]})", "objects[0].components[0](Door).width: expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "hinge": "A/Missing"}]}]})", "missing reference: no object at \"A/Missing\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]}]})", "duplicate sibling name \"B\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "score": "@Nothing"}]}]})", "unknown asset \"Nothing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "onOpen": [{"target": "A", "call": "Slam"}]}]}]})", "unknown operation in a binding"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "onOpen": [{"target": "A", "call": "Open", "arg": "x"}]}]}]})", "expected a whole number as the argument"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key \"colour\""},
        {R"({"objects": [{"template": "Nope"}]})", "unknown template \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "width": 1}], "set": {"Door.width": 2}}]})", "field \"Door.width\" is given twice"},
        {R"({"objects": [{"template": "Gate", "set": {"Door.onOpen": [], "#Door.onOpen": []}}]})", "is given twice"},
        {"{\n  \"objects\": [\n    {\"name\": \"A\"}\n  ,]\n}", "bad.json:4:4: parse error"},
        {R"({"objects": [{"name": "A",}]})", "bad.json:1:"},
        {R"([[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]])", "nesting deeper than 64"},
    };
    std::string gate;
    // Gate is committed first because one case instantiates it; without it that case would fail as
    // an unknown template. The case then shows that "Door.onOpen" and "#Door.onOpen" count as the
    // same field.
    auto gateFile = SceneFile::StageText(engine, "gate.json", R"({"templates": [{"name": "Gate", "components": [{"type": "Door"}]}]})", gate);
    ASSERT_NE(gateFile, nullptr) << gate;
    gateFile->Commit();
    // The cases run on one engine, so a leftover from one refusal could disturb those after it. As
    // for positions, 4:4 in the stray comma case is the "]" on the fourth line, where a value was
    // expected.
    for (const auto& c : cases) {
        std::string e = Fail(c.text);
        EXPECT_NE(e.find(c.expect), std::string::npos) << "for " << c.text << "\n got: " << e;
        EXPECT_EQ(e.rfind("bad.json", 0), 0u) << e;
    }
    // A bad scene file leaves the running scene untouched.
    std::string error;
    auto ok = SceneFile::StageText(engine, "good.json", kGood, error);
    ASSERT_NE(ok, nullptr);
    ok->Commit();
    // The bad file is tried while a good scene is live, and Town/Bank must still be found
    // afterwards.
    Fail(R"({"objects": [{"name": "Z", "components": [{"type": "Nope"}]}]})");
    EXPECT_NE(engine.Find("Town/Bank"), nullptr);
}

TEST_F(SceneFiles, TemplateUsedInsideAnotherKeepsItsReferences) {
    std::string error;
    auto staged = SceneFile::StageText(engine, "yard.json", R"({"templates": [
        {"name": "Gate", "components": [{"type": "Door", "hinge": "./Hinge"}], "children": [{"name": "Hinge"}]},
        {"name": "Yard", "children": [{"template": "Gate", "name": "G"}]}]})", error);
    ASSERT_NE(staged, nullptr) << error;
    staged->Commit();
    // The hinge is remapped twice: once when Gate is placed inside Yard and again when Yard is
    // instantiated. Missing the second would leave G's door pointing into the Yard template.
    SceneObject* yard = engine.Instantiate(*engine.FindTemplate("Yard"));
    Transform* gate = yard->GetTransform().Find("G");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetSceneObject().GetComponent<Door>()->hinge.Get(), gate->Find("Hinge"));
}

// The asset and the template are valid, and the error comes later, in the objects. Both must be
// taken back even though they had nothing wrong.
TEST_F(SceneFiles, ARefusedFileLeavesNoTemplateOrAssetBehind) {
    Fail(R"({"assets": [{"name": "Fresh", "type": "Score"}],
             "templates": [{"name": "Shed"}],
             "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    EXPECT_EQ(engine.FindTemplate("Shed"), nullptr);
    EXPECT_EQ(engine.Assets().Find("Fresh"), nullptr);
}

TEST_F(SceneFiles, OversizedFileIsRefused) {
    SceneFileLimits limits;
    // The text is 102 bytes, and the padding is plain whitespace before an empty object, so size
    // is the sole reason to refuse it.
    limits.maxBytes = 16;
    std::string error;
    EXPECT_EQ(SceneFile::StageText(engine, "big.json", std::string(100, ' ') + "{}", error, limits), nullptr);
    EXPECT_NE(error.find("over the limit"), std::string::npos);
    std::string root = ::testing::TempDir() + "big_content";
    std::filesystem::create_directories(root);
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Stage reads it.
        std::ofstream(root + "/big_scene.json") << std::string(100, ' ') << "{}";
    }
    device::SetContentFolder(root);
    EXPECT_EQ(SceneFile::Stage(engine, "big_scene.json", error, limits), nullptr);
    // Puts the global folder back before the checks, so later tests do not read from the temporary
    // one.
    device::SetContentFolder(".");
    EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
    // Stage reports the full path of the file it read, whereas StageText uses the name it is
    // given.
    EXPECT_EQ(error.rfind(root + "/big_scene.json", 0), 0u) << error;
}

}  // namespace
}  // namespace gulch::test
