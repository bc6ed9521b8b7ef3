// SaveSystem and its typed preference keys: files by name, defaults, atomic replace, damaged
// files moved aside, ClearData.
#include "persistence/player_prefs.h"
#include "persistence/zubrel_player_prefs.h"
#include "platform/device/preferences.h"
#include "platform/core/log.h"
#include "platform/device/preferences.h"
#include "tests/persistence/save_fixture.h"

#include <nlohmann/json.hpp>

namespace gulch {
namespace {

using testutil::ReadText;
using testutil::WriteText;
using SaveSystemTest = testutil::SaveFolderTest;

TEST_F(SaveSystemTest, TypedKeysDefaultThenStoreAndSurviveARestart) {
    // Nothing is stored yet, so a getter gives the caller's default or, without one, the type's
    // own: 0, an empty string or false.
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol"), 0);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol", 5), 5);
    EXPECT_EQ(ZubrelPlayerPrefs::GetString("Name"), "");
    EXPECT_EQ(ZubrelPlayerPrefs::GetString("Name", "Jo"), "Jo");
    EXPECT_FALSE(ZubrelPlayerPrefs::GetBool("Flag"));
    EXPECT_TRUE(ZubrelPlayerPrefs::GetBool("Flag", true));
    EXPECT_FLOAT_EQ(ZubrelPlayerPrefs::GetFloat("Speed", 1.5f), 1.5f);

    ZubrelPlayerPrefs::SetInt("Pistol", 7);
    // The quotes inside the name check that text is escaped on its way to the file and restored on
    // the way back.
    ZubrelPlayerPrefs::SetString("Name", "Ann \"Kid\"");
    ZubrelPlayerPrefs::SetBool("Flag", true);
    ZubrelPlayerPrefs::SetFloat("Speed", 2.25f);
    // Each key is its own file holding {"value": ...}.
    EXPECT_EQ(nlohmann::json::parse(ReadText(File("Pistol.json"))), nlohmann::json({{"value", 7}}));
    EXPECT_EQ(nlohmann::json::parse(ReadText(File("Flag.json")))["value"], true);

    SaveSystem::ResetSaveFolder();  // a new run reads the same folder
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol"), 7);
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol", 5), 7);
    EXPECT_EQ(ZubrelPlayerPrefs::GetString("Name"), "Ann \"Kid\"");
    EXPECT_TRUE(ZubrelPlayerPrefs::GetBool("Flag"));
    EXPECT_FLOAT_EQ(ZubrelPlayerPrefs::GetFloat("Speed"), 2.25f);
}

TEST_F(SaveSystemTest, LoadOfAMissingFileGivesTheTypesDefault) {
    // Starts at 9 so that the 0 below shows LoadData resetting the record and not just leaving it
    // as it was.
    ZubrelPlayerPrefs::Int record(9);
    EXPECT_FALSE(SaveSystem::LoadData("Nothing", record));
    EXPECT_EQ(record.value, 0);
    EXPECT_FALSE(SaveSystem::Exists("Nothing"));
}

TEST_F(SaveSystemTest, ACrashMidWriteLeavesTheOldValue) {
    ZubrelPlayerPrefs::SetInt("Pistol", 7);
    device::SetWriteFaultHookForTests([](const std::string&) { return device::WriteFault::Crash; });
    ZubrelPlayerPrefs::SetInt("Pistol", 8);
    // Taken out again before Init, so that the next start works with normal file access.
    device::SetWriteFaultHookForTests({});
    SaveSystem::ResetSaveFolder();
    SaveSystem::Init();  // the next start clears the interrupted write's temporary file
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol"), 7);
    // A single file in the folder means that the old value kept its place and no temporary file is
    // left over.
    EXPECT_EQ(device::ListFiles(temp_.Path()), std::vector<std::string>{"Pistol.json"});
}

TEST_F(SaveSystemTest, DamagedFilesAreReportedOnceMovedAsideAndReadAsMissing) {
    struct Case {
        const char* text;
    } cases[] = {{"{\"value\": 3"}, {"not json at all"}, {"{\"value\": \"three\"}"}, {"{\"value\": 1e40}"}};
    // The texts are a cut-off object, no JSON at all, a string where a number belongs and a number
    // too large for an int. All four count as damaged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(File("Pistol.json"), c.text);
        LogCapture log;
        EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol", 4), 4);
        // The first read has moved the file aside, so this one finds none: it gives the default
        // again without another log line.
        EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol", 4), 4);
        EXPECT_EQ(log.Count("Pistol.json"), 1) << "logged once, with its name";
        EXPECT_FALSE(device::FileExists(File("Pistol.json")));
        ZubrelPlayerPrefs::SetInt("Pistol", 2);
        EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol"), 2) << "the game goes on saving";
    }
    EXPECT_TRUE(device::FileExists(File("Pistol.json.corrupt-1")));
    // Each damaged file gets a new number, so the fourth case ends at 4 and the earlier copies are
    // kept.
    EXPECT_TRUE(device::FileExists(File("Pistol.json.corrupt-4")));
}

TEST_F(SaveSystemTest, NamesThatLeaveTheFolderAreRefused) {
    // Empty, the parent folder, two names with a path separator and one with a control character:
    // none may become a file name.
    for (const char* name : {"", "..", "../escape", "a/b", "tab\tname"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        ZubrelPlayerPrefs::SetInt(name, 1);
        // Reading must not find the 1 from the line above, so the caller's default 6 comes back.
        EXPECT_EQ(ZubrelPlayerPrefs::GetInt(name, 6), 6);
        EXPECT_TRUE(log.Contains("refused")) << "a clear message";
    }
    EXPECT_TRUE(device::ListFiles(temp_.Path()).empty());
    EXPECT_FALSE(device::FileExists(testutil::TempFolder().Path() + "/../escape.json"));
}

TEST_F(SaveSystemTest, ClearDataEmptiesTheFolderAndThePreferenceKeys) {
    // A missing folder is created and nothing is deleted.
    std::string missing = temp_ / "fresh";
    device::SetDataFolder(missing);
    SaveSystem::ResetSaveFolder();
    LogCapture log;
    SaveSystem::ClearData();
    EXPECT_TRUE(log.Contains("Data Clear"));
    EXPECT_TRUE(device::FolderExists(missing));

    // An existing one keeps itself and its subfolders and loses every file.
    device::SetDataFolder(temp_.Path());
    SaveSystem::ResetSaveFolder();
    ZubrelPlayerPrefs::SetInt("Pistol", 3);
    PlayerPrefs::SetInt("LevelIndex", 4);
    // Written without going through a typed key, so clearing has to go by what is in the folder
    // and not by the keys set in this run.
    WriteText(File("Train.json"), "{}");
    SaveSystem::ClearData();
    // ListFiles names files only: the subfolder fresh is still there, as the next check shows.
    EXPECT_TRUE(device::ListFiles(temp_.Path()).empty());
    EXPECT_TRUE(device::FolderExists(missing));
    // This key is kept outside the save folder, so emptying the folder alone would leave it in
    // place.
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelIndex"));
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Pistol"), 0);
}

TEST_F(SaveSystemTest, PreferenceKeysAreOnDiskAtOnce) {
    PlayerPrefs::SetInt("GamePlayCount", 3);
    PlayerPrefs::SetString("Sound", "True");
    // The preference store keeps its file outside the save folder.
    nlohmann::json onDisk = nlohmann::json::parse(ReadText(device::Prefs().FilePath()));
    // Looks for the text anywhere in the file, so the test does not depend on how the store
    // arranges its keys.
    EXPECT_NE(onDisk.dump().find("GamePlayCount"), std::string::npos);
    EXPECT_NE(onDisk.dump().find("True"), std::string::npos);
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::GetInt("GamePlayCount", 1), 1);
}

}  // namespace
}  // namespace gulch
