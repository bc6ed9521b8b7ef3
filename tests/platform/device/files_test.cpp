#include "platform/device/files.h"

#include "platform/core/log.h"
#include "platform/device/json_file.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

using namespace gulch;
using namespace gulch::device;

TEST(Files, SafeJoinRefusesNamesThatLeaveTheBase) {
    const std::string refused[] = {"", ".", "..", "../x", "a/b", "/abs", "a\\b", std::string("a\0b", 3), "tab\tname",
                                   std::string(256, 'n')};
    for (const std::string& name : refused) {
        LogCapture log;
        EXPECT_FALSE(SafeJoin("/base", name)) << PrintableName(name);
        EXPECT_EQ(log.Count("refused name"), 1) << PrintableName(name);
    }
    for (const char* name : {"Train.json", "..json", "a..b", ".hidden", "Ünïcode.json"})
        EXPECT_EQ(SafeJoin("/base", name), "/base/" + std::string(name));
}

TEST(Files, ParentFolderClimbsLevelsAndStopsAtTheRoot) {
    EXPECT_EQ(ParentFolder("/a/b/c/d/e", 4), "/a");
    EXPECT_EQ(ParentFolder("/a/b/", 1), "/a");
    EXPECT_EQ(ParentFolder("/a", 5), "/");
    EXPECT_EQ(ParentFolder("prefs.json"), ".");
}

TEST(Files, ListingSkipsSubfoldersAndUnfinishedWrites) {
    testutil::TempFolder tmp;
    testutil::WriteText(tmp / "b.json", "1");
    testutil::WriteText(tmp / "a.json", "2");
    CreateFolder(tmp / "profile/nested");
    SetWriteFaultHookForTests([](const std::string&) { return WriteFault::Crash; });
    EXPECT_FALSE(WriteFileAtomic(tmp / "c.json", "3"));
    SetWriteFaultHookForTests({});
    EXPECT_EQ(ListFiles(tmp.Path()), (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(ListFolders(tmp.Path()), (std::vector<std::string>{"profile"}));
    EXPECT_TRUE(ListFiles(tmp / "missing").empty());

    // The crashed write is this live process's own: it could still be in flight, so it stays.
    EXPECT_EQ(RemoveStaleTempFiles(tmp.Path()), 0);

    EXPECT_TRUE(DeleteFolder(tmp / "profile"));
    EXPECT_FALSE(FolderExists(tmp / "profile"));
    EXPECT_TRUE(DeleteFolder(tmp / "profile")) << "deleting what is gone succeeds";
}

TEST(Files, AtomicWriteKeepsOldContentOnFailure) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "r.json";
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    for (WriteFault fault : {WriteFault::Crash, WriteFault::Fail}) {
        SetWriteFaultHookForTests([&](const std::string& p) { return p == path ? fault : WriteFault::None; });
        LogCapture log;
        EXPECT_FALSE(WriteFileAtomic(path, "new and longer"));
        EXPECT_EQ(testutil::ReadText(path), "old");
    }
    SetWriteFaultHookForTests({});
    EXPECT_TRUE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(testutil::ReadText(path), "new");
    LogCapture log;
    EXPECT_FALSE(WriteFileAtomic(tmp / "no/such/folder/x", "x"));
    EXPECT_EQ(log.Count("cannot write"), 1);
}

TEST(Files, CopyFolderFilesStopsAtAnExistingFileUnlessReplacing) {
    testutil::TempFolder tmp;
    const std::string save = tmp / "save", profile = tmp / "profile";
    CreateFolder(save + "/sub");
    for (const char* n : {"a.json", "b.json", "c.json"}) testutil::WriteText(save + "/" + n, n);

    CopyResult first = CopyFolderFiles(save, profile, OnExisting::Stop);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.copied, 3);
    EXPECT_FALSE(FolderExists(profile + "/sub")) << "only files lying directly in the folder are copied";

    testutil::WriteText(save + "/a.json", "changed");
    {
        LogCapture log;
        CopyResult again = CopyFolderFiles(save, profile, OnExisting::Stop);
        EXPECT_FALSE(again.ok);
        EXPECT_EQ(again.copied, 0);
        EXPECT_EQ(again.stoppedAt, "a.json");
        EXPECT_EQ(testutil::ReadText(profile + "/a.json"), "a.json");
    }
    CopyResult replaced = CopyFolderFiles(save, profile, OnExisting::Replace);
    EXPECT_TRUE(replaced.ok);
    EXPECT_EQ(testutil::ReadText(profile + "/a.json"), "changed");

    LogCapture log;
    EXPECT_FALSE(CopyFolderFiles(tmp / "missing", profile, OnExisting::Stop).ok);
}

TEST(Files, MoveAsideNumbersCopies) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "x.json";
    testutil::WriteText(path, "1");
    EXPECT_EQ(MoveAside(path), path + ".corrupt-1");
    testutil::WriteText(path, "2");
    EXPECT_EQ(MoveAside(path), path + ".corrupt-2");
    EXPECT_EQ(testutil::ReadText(path + ".corrupt-2"), "2");
}

TEST(JsonFile, ParsingIsBoundedAndAcceptsComments) {
    nlohmann::json v;
    std::string error;
    EXPECT_TRUE(ParseJson("// note\n{\"a\": [1, /* two */ 2]}", v, error));
    EXPECT_EQ(v["a"][1], 2);
    std::string deep(kMaxJsonDepth + 1, '[');
    deep += std::string(kMaxJsonDepth + 1, ']');
    EXPECT_FALSE(ParseJson(deep, v, error));
    EXPECT_NE(error.find("nesting deeper than"), std::string::npos);
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(ParseJson("\"" + std::string(500, '[') + "\"", v, error));
    EXPECT_FALSE(ParseJson("{\"a\": }", v, error));
    // Invalid UTF-8 is written (replaced), not thrown about.
    EXPECT_EQ(DumpJson(nlohmann::json(std::string("\xff"))), "\"\xEF\xBF\xBD\"");
}
