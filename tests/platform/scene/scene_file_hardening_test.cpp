// Scene files as an attacker or an unlucky modder writes them: every refusal names the file and
// what was wrong, and leaves the running world exactly as it was.
#include "platform/scene/scene_file.h"

#include "platform/device/content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace gulch::test {

// weight has no declared limit, so only the range of float can refuse a value for it; count is
// also bound by its limits.
class Crate : public Behaviour {
    GULCH_OBJECT(Crate, Behaviour)
public:
    float weight = 1;
    int count = 0;  // [Limit: 0..50]
};
GULCH_DEFINE(Crate) {
    t.Field("weight", &Crate::weight);
    // The limit also catches values too large for the field: 2147483648 is one past the largest
    // 32-bit int and is reported as outside 0..50, not wrapped to a negative number.
    t.Field("count", &Crate::count).Limit(0, 50);
}

namespace {

// Content held in memory that counts its reads, as a packaged build's reader would serve it.
class MemoryContent : public device::ContentReader {
public:
    std::map<std::string, std::string> files;
    // Mutable because Read is const. The count goes up before the lookup, so a failed read is
    // counted too.
    mutable std::map<std::string, int> reads;
    bool Read(std::string_view name, std::size_t maxBytes, std::string& out, std::string& error) const override {
        ++reads[std::string(name)];
        auto it = files.find(std::string(name));
        if (it == files.end()) {
            error = "no such file";
            return false;
        }
        // A file of exactly maxBytes is accepted. On either failure out is left untouched and only
        // error is written.
        if (it->second.size() > maxBytes) {
            error = "is " + std::to_string(it->second.size()) + " bytes, over the limit of " + std::to_string(maxBytes);
            return false;
        }
        out = it->second;
        return true;
    }
    std::vector<std::string> List(std::string_view) const override { return {}; }
    // This prefix appears in messages, and Refused relies on it to check that the right file is
    // named.
    std::string Describe(std::string_view name) const override { return "mem/" + std::string(name); }
};

class HostileScenes : public ::testing::Test {
protected:
    // The content reader is global state, so TearDown has to put the folder reader back or later
    // tests would read from this map.
    void SetUp() override { device::SetContent(content); }
    void TearDown() override { device::SetContentFolder("."); }
    // Stages `text` as the content file scenes/main.json, expecting a refusal; returns its message.
    std::string Refused(const std::string& text, const SceneFileLimits& limits = {}) {
        content->files["scenes/main.json"] = text;
        std::string error;
        // Staging creates objects before it can find an error further on, so the count before and
        // after shows whether they were taken back.
        std::size_t before = engine.ObjectCount();
        EXPECT_EQ(SceneFile::Stage(engine, "scenes/main.json", error, limits), nullptr) << text.substr(0, 80);
        EXPECT_EQ(engine.ObjectCount(), before) << "nothing of a refused file may remain";
        EXPECT_EQ(engine.FindTemplate("__staging__"), nullptr);
        // rfind with position 0 tests for a prefix: the message must begin with the file's name,
        // not just contain it.
        EXPECT_EQ(error.rfind("mem/scenes/main.json", 0), 0u) << error;
        return error;
    }
    std::shared_ptr<MemoryContent> content = std::make_shared<MemoryContent>();
    Engine engine;
};

// The values fail at different stages. 1e400 is too big for a double and stops the parser; 1e300
// and -1e39 fit a double but not a float, so the field check refuses them. Layer 4294967299 is
// 2^32 + 3 and would pass as layer 3 if it were cut to 32 bits.
TEST_F(HostileScenes, NumbersOutOfRangeAreRefused) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "number overflow parsing '1e400'"},
        {R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})", ".objects[0].position: number out of range: 1e+300"},
        {R"({"objects": [{"name": "A", "scale": 1e300}]})", "scale out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Crate", "weight": -1e39}]}]})", "(Crate).weight: number out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Crate", "count": 51}]}]})", "51 is outside the limits 0..50 of count"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Crate", "count": 2147483648}]}]})", "outside the limits"},
        {R"({"objects": [{"name": "A", "layer": 4294967299}]})", "expected a layer number 0..31"},
        {R"({"objects": [{"name": "A", "layer": 3.5}]})", "expected a layer number 0..31"},
    };
    for (const Case& c : cases) {
        std::string e = Refused(c.text);
        EXPECT_NE(e.find(c.expect), std::string::npos) << c.text << "\n got: " << e;
    }
}

TEST_F(HostileScenes, TemplateCyclesAreRefusedWithTheirChain) {
    EXPECT_NE(Refused(R"({"templates": [{"name": "Loop", "children": [{"template": "Loop"}]}]})")
                  .find("template cycle: Loop -> Loop (a template cannot contain an instance of itself)"),
              std::string::npos);
    // The cycle passes through Arm, a plain object, and the chain names it as well. Leaf is a
    // harmless neighbour: it makes Loop templates[1] and the offending child children[1], so the
    // indices in the path are really tested.
    std::string deeper = Refused(R"({"templates": [
        {"name": "Leaf"},
        {"name": "Loop", "children": [{"name": "Arm", "children": [{"template": "Leaf"}, {"template": "$Loop", "name": "Again"}]}]}]})");
    EXPECT_NE(deeper.find(".templates[1].children[0].children[1].template: template cycle: Loop -> Arm -> Loop"),
              std::string::npos)
        << deeper;
    // The refused file took its templates back; a good one of the same name loads after it.
    EXPECT_EQ(engine.FindTemplate("Loop"), nullptr);
    content->files["scenes/main.json"] = R"({"templates": [{"name": "Loop", "children": [{"template": "Leaf"}]}, {"name": "Leaf"}]})";
    std::string error;
    // Templates are resolved in file order. Loop asks for Leaf before this file declares it, and
    // the Leaf of the refused file is gone too, so the complaint is an unknown template and not a
    // cycle.
    EXPECT_EQ(SceneFile::Stage(engine, "scenes/main.json", error), nullptr);
    EXPECT_NE(error.find("unknown template \"Leaf\""), std::string::npos) << error;
}

// Paths are resolved from the folder of the including file. From scenes/main.json one ".." reaches
// the content root and is allowed, while a second one climbs out of it.
TEST_F(HostileScenes, IncludesStayInsideTheContentFolder) {
    content->files["shared/goods.json"] = R"({"assets": []})";
    struct Case {
        const char* include;
        const char* expect;
    } cases[] = {
        {"../../outside.json", "cannot include \"../../outside.json\": it climbs out of the content folder"},
        {"/etc/passwd", "it is an absolute path"},
        {"..\\\\shared\\\\goods.json", "it holds a backslash"},
        {"../shared/missing.json", "cannot include mem/shared/missing.json: no such file"},
        {"main.json", "include cycle through \"scenes/main.json\""},
    };
    for (const Case& c : cases) {
        // The text is pasted into JSON, which has its own escapes: four backslashes in the C++
        // source become two here and a single one after parsing.
        std::string e = Refused(std::string(R"({"include": [")") + c.include + R"("]})");
        EXPECT_NE(e.find(c.expect), std::string::npos) << c.include << "\n got: " << e;
    }
    // The "." segment is dropped, so this finds the entry stored as shared/goods.json.
    content->files["scenes/main.json"] = R"({"include": ["../shared/./goods.json"], "objects": [{"name": "A"}]})";
    std::string error;
    EXPECT_NE(SceneFile::Stage(engine, "scenes/main.json", error), nullptr) << error;
}

TEST_F(HostileScenes, RepeatedIncludesAreReadOnceAndTheBudgetHolds) {
    // A fan: main includes a and b a hundred times each, and each of them includes c.
    content->files["c.json"] = R"({"comment": "leaf"})";
    content->files["a.json"] = R"({"include": ["c.json", "c.json"]})";
    content->files["b.json"] = R"({"include": ["c.json", "a.json"]})";
    // The loop leaves a comma after its last pair, and the final "../c.json" closes the list
    // properly.
    std::string fan = R"({"include": [)";
    for (int i = 0; i < 100; ++i) fan += R"("../a.json", "../b.json",)";
    fan += R"("../c.json"]})";
    content->files["scenes/main.json"] = fan;
    std::string error;
    EXPECT_NE(SceneFile::Stage(engine, "scenes/main.json", error), nullptr) << error;
    // a.json is asked for a hundred times by main and again by b.json. One read shows that files
    // are recognised by resolved name, whoever includes them.
    EXPECT_EQ(content->reads["a.json"], 1);
    EXPECT_EQ(content->reads["c.json"], 1);

    SceneFileLimits few;
    // main, a, b and c make four distinct files, one more than allowed.
    few.maxIncludes = 3;  // main itself and two more
    EXPECT_NE(Refused(R"({"include": ["../a.json", "../b.json"]})", few).find("more than 3 included files"),
              std::string::npos);
    SceneFileLimits small;
    // The budget covers the sum. main is 28 bytes and would fit alone; big.json adds 75.
    small.maxIncludeBytes = 40;
    content->files["big.json"] = R"({"comment": ")" + std::string(60, 'x') + R"("})";
    EXPECT_NE(Refused(R"({"include": ["../big.json"]})", small).find("the included files together are over 40 bytes"),
              std::string::npos);
}

// Uses many roots so that an ordering or lookup mistake which a handful of objects would hide can
// show up.
TEST_F(HostileScenes, ManyRootsCommitInOrderWithTheirPoses) {
    std::string text = R"({"objects": [)";
    constexpr int kRoots = 20000;
    // Each root carries its index twice, in the name and in x, so root 1 is "R1" at (1, 0, 1) and
    // a swapped pose is noticed.
    for (int i = 0; i < kRoots; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "R)") + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i) + ", 0, 1]}";
    text += "]}";
    std::string error;
    auto staged = SceneFile::StageText(engine, "many.json", text, error);
    ASSERT_NE(staged, nullptr) << error;
    staged->Commit();
    auto roots = engine.RootObjects();
    ASSERT_EQ(roots.size(), static_cast<std::size_t>(kRoots));
    // First, second, middle and last are sampled. Whole numbers of this size are exact in a float,
    // so the positions can be compared for equality.
    for (int i : {0, 1, kRoots / 2, kRoots - 1}) {
        EXPECT_EQ(roots[static_cast<std::size_t>(i)]->GetName(), "R" + std::to_string(i));
        EXPECT_EQ(roots[static_cast<std::size_t>(i)]->GetTransform().Position(), Vec3(float(i), 0, 1));
    }
    EXPECT_NE(engine.Find("R19999"), nullptr);
}

}  // namespace
}  // namespace gulch::test
