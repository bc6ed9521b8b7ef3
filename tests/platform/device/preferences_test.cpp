/*
 * Tests a typed key-value store that loads a file when constructed, changes values in memory and
 * writes them back on Save. Most tests open a second store on the same path to tell what reached
 * the disk from what was merely in memory. Damaged files are moved aside and entries of the wrong
 * type are skipped, and both are logged. The last test edits the file behind an open store to
 * detect whether Save rewrote it.
 */
#include "platform/device/preferences.h"

#include "platform/core/log.h"
#include "platform/device/files.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

using namespace gulch;
using device::Preferences;

TEST(Preferences, ValuesSurviveReloadOnlyAfterSave) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "sub/prefs.json";  // the folder is made when saving
    {
        Preferences p(path);
        p.SetInt("LevelIndex", 3);
        p.SetFloat("Volume", 0.1f);
        p.SetString("Sound", "True");
        // The lowest int is written as a subtraction because 2147483648 does not fit an int before
        // the minus is applied.
        p.SetInt("Big", -2147483647 - 1);
        EXPECT_EQ(p.GetInt("LevelIndex"), 3);
        EXPECT_FALSE(device::FileExists(path)) << "Set keeps values in memory until Save";
        ASSERT_TRUE(p.Save());
    }
    Preferences q(path);
    EXPECT_EQ(q.GetInt("LevelIndex", 9), 3);
    // Compared exactly, so the text form must hold enough digits to give back the same float.
    EXPECT_EQ(q.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(q.GetString("Sound"), "True");
    EXPECT_EQ(q.GetInt("Big"), -2147483647 - 1);
    // Absent keys and keys of another type give the fallback.
    EXPECT_EQ(q.GetInt("GamePlayCount", 1), 1);
    EXPECT_EQ(q.GetString("Missing"), "");
    EXPECT_EQ(q.GetInt("Sound", 5), 5);
    EXPECT_EQ(q.GetString("LevelIndex", "x"), "x");
    // The stored int 3 is not converted: asking for a float returns the fallback 2.5.
    EXPECT_EQ(q.GetFloat("LevelIndex", 2.5f), 2.5f);
    // Setting another type replaces the key.
    q.SetString("LevelIndex", "two");
    // A key holds one type at a time, so storing text removes the int 3 and the int lookup falls
    // back to -1.
    EXPECT_EQ(q.GetInt("LevelIndex", -1), -1);
    EXPECT_EQ(q.GetString("LevelIndex"), "two");
}

TEST(Preferences, DeleteOneAndDeleteAllPersist) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "prefs.json";
    {
        Preferences p(path);
        p.SetInt("A", 1);
        p.SetInt("B", 2);
        p.SetString("C", "c");
        p.Save();
    }
    {
        Preferences p(path);
        p.DeleteKey("A");
        // Deleting an absent key is harmless and leaves the others as they were.
        p.DeleteKey("NeverThere");
        EXPECT_FALSE(p.HasKey("A"));
        EXPECT_TRUE(p.HasKey("B"));
        p.Save();
    }
    {
        Preferences p(path);
        EXPECT_FALSE(p.HasKey("A"));
        EXPECT_EQ(p.GetInt("B"), 2);
        p.DeleteAll();
        p.Save();
    }
    Preferences p(path);
    EXPECT_FALSE(p.HasKey("B"));
    EXPECT_FALSE(p.HasKey("C"));
}

TEST(Preferences, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "prefs.json";
    // The three texts fail in different ways: cut off in the middle, valid JSON that is an array
    // instead of an object, and an empty file.
    for (const char* text : {"{\"ints\": {\"A\": 1", "[1, 2]", ""}) {
        testutil::WriteText(path, text);
        LogCapture log;
        Preferences p(path);
        EXPECT_EQ(p.GetInt("A", -1), -1) << text;
        EXPECT_EQ(log.Count("damaged"), 1) << text;
        // The damaged file has been renamed by now, so the Save below creates a new one and cannot
        // destroy the old content.
        EXPECT_FALSE(device::FileExists(path));
        p.SetInt("A", 2);
        EXPECT_TRUE(p.Save());
        EXPECT_EQ(Preferences(path).GetInt("A"), 2);
    }
    auto files = device::ListFiles(tmp.Path());
    // Each pass overwrites prefs.json with bad text and moves it aside under the next number, so
    // three passes leave three copies and the last saved file.
    EXPECT_EQ(files, (std::vector<std::string>{"prefs.json", "prefs.json.corrupt-1", "prefs.json.corrupt-2",
                                               "prefs.json.corrupt-3"}));
    EXPECT_EQ(testutil::ReadText(tmp / "prefs.json.corrupt-1"), "{\"ints\": {\"A\": 1");
}

TEST(Preferences, EntriesOfTheWrongTypeAreSkipped) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "prefs.json";
    testutil::WriteText(path, R"({"ints": {"ok": 4, "huge": 9223372036854775807, "text": "7"},
                                 "floats": {"f": 1.5, "bad": null}, "strings": {"s": 3}})");
    LogCapture log;
    Preferences p(path);
    EXPECT_EQ(p.GetInt("ok"), 4);
    EXPECT_FALSE(p.HasKey("huge")) << "a 64-bit value must not wrap into an int";
    EXPECT_FALSE(p.HasKey("text"));
    EXPECT_EQ(p.GetFloat("f"), 1.5f);
    EXPECT_FALSE(p.HasKey("bad"));
    EXPECT_FALSE(p.HasKey("s"));
    // The four are huge, text, bad and s; the valid ok and f in the same groups still load.
    EXPECT_TRUE(log.Contains("4 entries of the wrong type"));
}

// Each set is saved at once, so a value set again unchanged must not rewrite the file (a start
// re-showing the tutorial synced it every time); a changed value, -0 after 0 included, must.
TEST(Preferences, AnUnchangedValueLeavesTheFileAlone) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "prefs.json";
    // This store stays open for the whole test and compares new values with its own memory, so it
    // does not notice the marker put into the file later.
    Preferences p(path);
    p.SetInt("IsShowTutorial", 1);
    p.SetFloat("Volume", 0.f);
    p.SetString("Sound", "True");
    ASSERT_TRUE(p.Save());
    // A marker the store does not know: it stays only while nothing rewrites the file.
    const std::string marked = R"({"ints": {"IsShowTutorial": 1, "Marker": 7}, "floats": {"Volume": 0.0}, "strings": {"Sound": "True"}})";
    ASSERT_TRUE(device::WriteFileAtomic(path, marked));
    p.SetInt("IsShowTutorial", 1);
    p.SetFloat("Volume", 0.f);
    p.SetString("Sound", "True");
    ASSERT_TRUE(p.Save());
    std::string text;
    ASSERT_TRUE(device::ReadFile(path, text));
    EXPECT_EQ(text, marked);
    // The float row needs care because -0.f == 0.f is true: a plain comparison would call the
    // value unchanged and lose the sign.
    struct Change {
        const char* what;
        void (*set)(Preferences&);
    } changes[] = {
        {"int", [](Preferences& q) { q.SetInt("IsShowTutorial", 0); }},
        {"float sign", [](Preferences& q) { q.SetFloat("Volume", -0.f); }},
        {"string", [](Preferences& q) { q.SetString("Sound", "False"); }},
        {"type", [](Preferences& q) { q.SetString("IsShowTutorial", "1"); }},
    };
    for (const Change& c : changes) {
        // The marker is put back for each row, since the rewrite of the previous row removed it.
        ASSERT_TRUE(device::WriteFileAtomic(path, marked));
        c.set(p);
        ASSERT_TRUE(p.Save());
        ASSERT_TRUE(device::ReadFile(path, text));
        // A rewrite puts out the keys the store holds in memory, so the marker's absence proves
        // that one happened.
        EXPECT_EQ(text.find("Marker"), std::string::npos) << c.what << " changed but the file was not rewritten";
    }
}
