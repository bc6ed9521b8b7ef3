/*
 * Checks how the data folder and the preferences folder are chosen from an explicit override,
 * environment variables and the home folder. Each table row sets up the environment, applies the
 * overrides and compares the resolved path. The overrides are process-wide state, so the tests
 * clear them again at the end. The last test goes through real files to show that copying or
 * emptying the save folder does not touch the preferences.
 */
#include "platform/device/data_folder.h"

#include "platform/device/files.h"
#include "platform/device/preferences.h"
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
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv changes the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
private:
    // Just the pointer is kept, so the name must outlive this object; the callers here pass string
    // literals.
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
    // HOME points into the temporary folder for the whole loop, so rows that fall through to it
    // create nothing in the real home.
    ScopedEnv homeEnv("HOME", home);
    for (const Case& c : cases) {
        // Both variables are restored at the end of each pass, so no row sees the environment of
        // the one before.
        ScopedEnv g("GULCH_DATA_DIR", c.gulchDir), x("XDG_DATA_HOME", c.xdgHome);
        // An empty string withdraws the override, which lets the environment decide for every row
        // but the first.
        device::SetDataFolder(c.useOverride ? override_ : std::string());
        EXPECT_EQ(device::DataFolder(), c.expected) << c.what;
        EXPECT_TRUE(device::FolderExists(c.expected)) << c.what << ": created on demand";
    }
    device::SetDataFolder({});
    EXPECT_STREQ(device::ProductName(), "Gulch");
}

TEST(PreferencesFolder, ResolutionOrderNeverLandsInTheDataFolder) {
    testutil::TempFolder tmp;
    const std::string override_ = tmp / "prefs-override", prefsDir = tmp / "prefs-dir", data = tmp / "data",
                      xdg = tmp / "xdg-config", home = tmp / "home";
    struct Case {
        const char* what;
        bool useOverride;
        std::optional<std::string> prefsEnv, dataEnv, xdgConfig;
        std::string dataOverride, expected;
    };
    const Case cases[] = {
        {"override wins", true, prefsDir, data, xdg, "", override_},
        {"GULCH_PREFS_DIR next", false, prefsDir, data, xdg, "", prefsDir},
        {"a chosen data folder brings a sibling", false, std::nullopt, data, xdg, "", data + "-prefs"},
        {"--data-dir brings a sibling too", false, std::nullopt, std::nullopt, xdg, data + "/", data + "-prefs"},
        {"XDG_CONFIG_HOME for the device default", false, std::nullopt, std::nullopt, xdg, "", xdg + "/gulch"},
        {"relative XDG_CONFIG_HOME is ignored", false, std::nullopt, std::nullopt, std::string("rel"), "",
         home + "/.config/gulch"},
    };
    // XDG_DATA_HOME is cleared so that rows without a chosen data folder resolve it below the
    // temporary home.
    ScopedEnv homeEnv("HOME", home), xdgData("XDG_DATA_HOME", std::nullopt);
    for (const Case& c : cases) {
        ScopedEnv p("GULCH_PREFS_DIR", c.prefsEnv), d("GULCH_DATA_DIR", c.dataEnv), x("XDG_CONFIG_HOME", c.xdgConfig);
        device::SetPreferencesFolder(c.useOverride ? override_ : std::string());
        // One row passes the data folder with a trailing slash and still expects data-prefs beside
        // it, so the slash must be dropped before the suffix is added.
        device::SetDataFolder(c.dataOverride);
        EXPECT_EQ(device::PreferencesFolder(), c.expected) << c.what;
        // rfind with position 0 returns 0 just when the path starts with the given prefix. The
        // added slash matters: without it the sibling data-prefs would count as lying inside data.
        EXPECT_NE(device::PreferencesFolder().rfind(device::DataFolder() + "/", 0), 0u) << c.what << ": inside the data folder";
    }
    device::SetPreferencesFolder({});
    device::SetDataFolder({});
}

TEST(PreferencesFolder, ClearingOrCopyingTheSaveFolderLeavesPreferencesAlone) {
    testutil::TempFolder tmp;
    // With this variable unset the preferences folder follows the chosen data folder, which is the
    // arrangement under test.
    ScopedEnv p("GULCH_PREFS_DIR", std::nullopt);
    device::SetDataFolder(tmp / "save");
    device::Prefs().SetInt("LevelIndex", 3);
    ASSERT_TRUE(device::Prefs().Save());
    ASSERT_TRUE(device::FileExists(device::Prefs().FilePath()));

    // A checkpoint profile copies the save folder; a data clear deletes its files.
    ASSERT_TRUE(device::CopyFolderFiles(device::DataFolder(), tmp / "profile", device::OnExisting::Replace).ok);
    EXPECT_TRUE(device::ListFiles(tmp / "profile").empty()) << "the profile copied the preferences";
    for (const std::string& f : device::ListFiles(device::DataFolder())) device::DeleteFile(device::DataFolder() + "/" + f);
    // A second store is built on the same path, so the 3 comes from the file on disk and not from
    // the memory of the shared store.
    EXPECT_EQ(device::Preferences(device::Prefs().FilePath()).GetInt("LevelIndex"), 3);
    device::SetDataFolder({});
}
