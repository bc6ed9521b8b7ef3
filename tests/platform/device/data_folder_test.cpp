#include "platform/device/data_folder.h"

#include "platform/device/files.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace gulch;

namespace {

// Sets or clears an environment variable for the scope, restoring the old value after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataFolder, ResolutionOrder) {
    testutil::TempFolder tmp;
    const std::string override_ = tmp / "override", gulch = tmp / "gulch-dir", xdg = tmp / "xdg", home = tmp / "home";
    struct Case {
        const char* what;
        bool useOverride;
        std::optional<std::string> gulchDir, xdgHome;
        std::string expected;
    };
    const Case cases[] = {
        {"override wins", true, gulch, xdg, override_},
        {"GULCH_DATA_DIR next", false, gulch, xdg, gulch},
        {"XDG_DATA_HOME next", false, std::nullopt, xdg, xdg + "/gulch"},
        {"empty GULCH_DATA_DIR is unset", false, std::string(), xdg, xdg + "/gulch"},
        {"relative XDG_DATA_HOME is ignored", false, std::nullopt, std::string("rel/dir"), home + "/.local/share/gulch"},
        {"HOME last", false, std::nullopt, std::nullopt, home + "/.local/share/gulch"},
    };
    ScopedEnv homeEnv("HOME", home);
    for (const Case& c : cases) {
        ScopedEnv g("GULCH_DATA_DIR", c.gulchDir), x("XDG_DATA_HOME", c.xdgHome);
        device::SetDataFolder(c.useOverride ? override_ : std::string());
        EXPECT_EQ(device::DataFolder(), c.expected) << c.what;
        EXPECT_TRUE(device::FolderExists(c.expected)) << c.what << ": created on demand";
    }
    device::SetDataFolder({});
    EXPECT_STREQ(device::ProductName(), "Gulch");
}
