// docs/scenario.md is a manual people copy from: its example passes as written
// and every example of its command table and paths section runs on the town.
#include "app/game.h"
#include "app/scenario_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace gulch::app {
namespace {

// A file that cannot be opened gives an empty text. The sections are then empty too, and the tests
// fail on their fence or count checks.
std::string Manual() {
    std::ifstream in(std::string(GULCH_SOURCE_DIR) + "/docs/scenario.md");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the text from the heading up to the next second-level heading, or to the end for the
// last section. A deeper heading does not end it, since the search needs a space right after two
// hashes. An unknown heading gives an empty text.
std::string Section(const std::string& doc, const std::string& heading) {
    const auto start = doc.find("## " + heading + "\n");
    if (start == std::string::npos) return {};
    const auto end = doc.find("\n## ", start + 1);
    return doc.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// GoogleTest builds this fixture anew for each test, so each starts from a freshly loaded town.
// The working directory belongs to the whole process, so the destructor puts the old one back for
// the tests that follow.
class DocsExamples : public ::testing::Test {
protected:
    DocsExamples() {
        // Screenshots of the examples land here, not in the source tree.
        const auto dir = std::filesystem::temp_directory_path() / "gulch-test-docs-examples";
        std::filesystem::create_directories(dir);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        GameConfig c;
        c.dataDir = (dir / "data").string();
        game_ = std::make_unique<Game>(c);
        std::string error;
        EXPECT_TRUE(game_->LoadScene("town", error)) << error;
    }
    ~DocsExamples() override { std::filesystem::current_path(previous_); }

    // Each call has a new runner but the same game, so what one example changes in the town is
    // still there for the next example of that test.
    ScenarioResult Run(const std::string& text) {
        std::ostringstream out;
        ScenarioRunner runner(game_->GetEngine(), game_->Hooks(), out);
        ScenarioResult r = runner.RunText(text, "docs/scenario.md");
        if (r.exitCode != 0) ADD_FAILURE() << text << "\n" << out.str();
        return r;
    }

    std::unique_ptr<Game> game_;
    std::filesystem::path previous_;
};

TEST_F(DocsExamples, TheExamplePassesAsWritten) {
    const std::string example = Section(Manual(), "Example");
    // The 4 is the length of the opening fence with its newline. With the fence at 10 and the
    // closing one at 50, the script starts at 14 and is 36 characters long.
    const auto open = example.find("```\n"), close = example.find("```", open + 4);
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(Run(example.substr(open + 4, close - open - 4)).exitCode, 0);
}

TEST_F(DocsExamples, EveryCommandExampleRunsOnTheTown) {
    // The last cell of each table row: | `command` | what it does | `example` |
    const std::string table = Section(Manual(), "Commands");
    // Anchored at the end of the line, so only the last cell is taken, and only when it holds a
    // single backticked text.
    const std::regex row(R"(\|\s*`([^`]+)`\s*\|\s*$)");
    std::istringstream lines(table);
    int examples = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row) || line.starts_with("|---")) continue;
        ++examples;
        EXPECT_EQ(Run(m[1].str()).exitCode, 0) << line;
    }
    // Without a minimum the test would pass when the table is missing or its layout no longer
    // matches the pattern.
    EXPECT_GE(examples, 17) << "a row per command";
}

TEST_F(DocsExamples, EveryPathInThePathsSectionExists) {
    const std::string paths = Section(Manual(), "Paths");
    // Takes a backticked name that starts with a capital, with an optional component after # and
    // optional dotted fields. Player#PlayerController._currentSpeed matches; a whole command such
    // as get Player.position does not, because of its small first letter and its space.
    const std::regex token("`([A-Z][A-Za-z0-9_/]*(?:#[A-Za-z]+)?(?:\\.[A-Za-z_][A-Za-z0-9_\\[\\]]*)*)`");
    int checked = 0;
    for (std::sregex_iterator it(paths.begin(), paths.end(), token), end; it != end; ++it) {
        const std::string path = (*it)[1].str();
        if (path.find("PATH") != std::string::npos) continue;  // the grammar, not an example
        // A # or a dot marks a value, which get reads: CameraRig.position. A plain object path
        // such as Town/Street goes to list.
        const bool isValue = path.find('#') != std::string::npos || path.find('.') != std::string::npos;
        EXPECT_EQ(Run((isValue ? "get " : "list ") + path).exitCode, 0) << path;
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace gulch::app
