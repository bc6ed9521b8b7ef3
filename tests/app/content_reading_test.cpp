// Every content file the game reads at a start is plain enough for the direct JSON reader; a
// file that fell back to the library parser (a byte-order mark, an exotic number) would still
// load, only slower, and nothing else would notice.
#include "platform/core/json_quick_read.h"
#include "platform/device/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gulch {
namespace {

TEST(ContentReading, EveryContentFileTakesTheDirectReader) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(GULCH_SOURCE_DIR) + "/content")) {
        if (entry.path().extension() != ".json") continue;
        std::string text;
        ASSERT_TRUE(device::ReadFile(entry.path().string(), text)) << entry.path();
        nlohmann::json value;
        EXPECT_TRUE(json::QuickRead(text, 64, value)) << entry.path() << " needs the library parser";
        ++files;
    }
    EXPECT_GE(files, 3);  // the town, the arena, the animators
}

}  // namespace
}  // namespace gulch
