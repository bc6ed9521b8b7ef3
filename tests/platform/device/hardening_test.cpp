// The data folder as an unlucky player's device has it: loops, over-long names, files in the
// way, other processes in it. Nothing throws; saving turns off and says so once.
#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "platform/device/preferences.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using namespace gulch;

namespace {

// A process id that was just used and is no longer running.
long DeadPid() {
    // The child leaves through _exit so that it runs none of the test program's exit handlers.
    // Waiting for it matters too: until it is reaped, a finished child keeps its process id and
    // would still look present.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Clears the data folder override on scope exit, so a failed ASSERT that returns early cannot
// leave it set for later tests. Declared after the temporary folder, it runs before that folder
// goes away.
struct DataFolderReset {
    ~DataFolderReset() { device::SetDataFolder({}); }
};

TEST(DataFolderFaults, UnusableFoldersTurnSavingOffWithOneReport) {
    testutil::TempFolder tmp;
    // The link points at itself, so resolving any path through it fails with too many levels of
    // links.
    std::filesystem::create_directory_symlink(tmp / "loop", tmp / "loop");
    testutil::WriteText(tmp / "file", "in the way");
    struct Case {
        // The 300-character name exceeds the usual 255-byte limit, and the last two rows differ in
        // whether the plain file is the folder itself or its parent.
        const char* what;
        std::string folder;
    } cases[] = {
        {"symlink loop", tmp / "loop/gulch"},
        {"over-long name", tmp / std::string(300, 'x')},
        {"a file in the way", tmp / "file"},
        {"under a file", tmp / "file/gulch"},
    };
    DataFolderReset reset;
    for (const Case& c : cases) {
        LogCapture log;
        device::SetDataFolder(c.folder);
        EXPECT_FALSE(device::DataFolderUsable()) << c.what;
        EXPECT_FALSE(device::DataFolderProblem().empty()) << c.what;
        // The chosen path is still returned when it cannot be used, so callers must ask
        // DataFolderUsable before they rely on it.
        EXPECT_EQ(device::DataFolder(), c.folder);
        // A preference store in such a folder keeps values in memory and says once that it
        // cannot save them; nothing throws.
        device::Preferences prefs(c.folder + "/prefs.json");
        prefs.SetInt("GamePlayCount", 3);
        EXPECT_EQ(prefs.GetInt("GamePlayCount"), 3) << c.what;
        EXPECT_FALSE(prefs.Save()) << c.what;
        // The value changes so that the second Save has something to write; the single report then
        // comes from reporting once and not from an idle save.
        prefs.SetInt("GamePlayCount", 4);
        EXPECT_FALSE(prefs.Save()) << c.what;
        EXPECT_EQ(log.Count("preferences will not be kept"), 1) << c.what;
        std::string error;
        EXPECT_FALSE(device::LockDataFolder(error)) << c.what;
        EXPECT_NE(error.find("cannot be used"), std::string::npos) << error;
        EXPECT_EQ(log.Count("saving is off"), 1) << c.what << ": reported once, however often asked";
    }
    // Being unusable belongs to the chosen folder: after four bad ones, choosing a good one turns
    // saving on again.
    device::SetDataFolder(tmp / "fine");
    EXPECT_TRUE(device::DataFolderUsable());
}

TEST(DataFolderFaults, UnreadableFolderIsReportedNotThrown) {
    // Root can enter a folder whatever its mode, so the failure this test expects would not
    // happen.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    testutil::TempFolder tmp;
    std::filesystem::create_directory(tmp / "locked");
    ::chmod((tmp / "locked").c_str(), 0);
    // With mode 0 even the owner cannot enter the folder, so nothing below it can be created. The
    // mode is put back at the end of the test.
    DataFolderReset reset;
    device::SetDataFolder(tmp / "locked/gulch");
    EXPECT_FALSE(device::DataFolderUsable());
    device::Preferences prefs(tmp / "locked/prefs/prefs.json");
    prefs.SetInt("Sound", 1);
    EXPECT_FALSE(prefs.Save());
    ::chmod((tmp / "locked").c_str(), 0700);
}

TEST(DataFolderFaults, OneGamePerDataFolder) {
    testutil::TempFolder tmp;
    DataFolderReset reset;
    device::SetDataFolder(tmp / "first");
    std::string error;
    // An ASSERT, since the rest of the test makes sense only once this process holds the first
    // folder.
    ASSERT_TRUE(device::LockDataFolder(error)) << error;
    EXPECT_TRUE(device::LockDataFolder(error)) << "claiming our own folder again is a no-op";

    // Another process holds the second folder (an open file description of its own).
    device::SetDataFolder(tmp / "second");
    ASSERT_TRUE(device::DataFolderUsable());
    int other = ::open((tmp / "second/.gulch-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file description, so this second open conflicts with the one
    // LockDataFolder makes although both are in one process. LOCK_NB turns an unexpected holder
    // into a failed assertion instead of a hang.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(device::LockDataFolder(error));
    EXPECT_NE(error.find("another Gulch is already running with the data folder"), std::string::npos) << error;
    ::close(other);
    // Closing the only descriptor of that description released its lock, so the same call now
    // succeeds.
    EXPECT_TRUE(device::LockDataFolder(error)) << error;
}

TEST(DataFolderFaults, OnlyStaleTemporaryFilesOfEndedWritersAreSwept) {
    testutil::TempFolder tmp;
    // The number after the prefix is the writer's process id, which is how a sweep tells a
    // leftover from a write still under way.
    const std::string dead = ".gulch-tmp." + std::to_string(DeadPid()) + ".0";
    const std::string mine = ".gulch-tmp." + std::to_string(::getpid()) + ".7";
    const std::string live = ".gulch-tmp.1.3";  // init never ends
    // The name with x where the process id belongs cannot be tied to an ended writer, so it is
    // kept, as is the unrelated text file.
    for (const std::string& name : {dead, mine, live, std::string(".gulch-tmp.x.1"), std::string("notes.txt")})
        testutil::WriteText(tmp / name, "x");
    EXPECT_TRUE(device::IsStaleTempName(dead));
    EXPECT_FALSE(device::IsStaleTempName(mine));
    // Five files are present and just the dead writer's goes: mine belongs to this running process
    // and live to process 1.
    EXPECT_EQ(device::RemoveStaleTempFiles(tmp.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(tmp / dead));
    for (const std::string& name : {mine, live, std::string(".gulch-tmp.x.1"), std::string("notes.txt")})
        EXPECT_TRUE(std::filesystem::exists(tmp / name)) << name;

    // The preference store sweeps its folder at its first save.
    testutil::WriteText(tmp / dead, "left by a kill");
    device::Preferences prefs(tmp / "prefs.json");
    prefs.SetInt("Sound", 1);
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(std::filesystem::exists(tmp / dead));
}

}  // namespace
