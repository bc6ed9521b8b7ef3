/*
 * Covers the file layer: name checks, listings, atomic writes, folder copies, moving damaged files
 * aside, bounded JSON parsing and write batches. Failures are staged through a process-wide hook
 * that picks a fault per path, so each test that installs it has to clear it before ordinary
 * writes follow. The tests then compare file contents, the captured log and leftover temporary
 * files. In the batch tests, writes are held while a WriteBatch lives and reach the disk when its
 * scope closes.
 */
#include "platform/device/files.h"

#include "platform/core/log.h"
#include "platform/device/json_file.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gulch;
using namespace gulch::device;

TEST(Files, SafeJoinRefusesNamesThatLeaveTheBase) {
    // The explicit length 3 keeps the NUL inside a\0b, which a plain literal would cut to a. The
    // 256-character name is one longer than the usual 255-byte limit for a file name.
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
    // Four levels up from /a/b/c/d/e drops e, d, c and b. In the next case the trailing slash is
    // not a level of its own, so one step from /a/b/ gives /a.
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
    // The simulated crash leaves the temporary file behind, which gives the listing below
    // something it has to hide.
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
        // The hook keeps references to path and the loop's fault, so it is replaced in each pass
        // and cleared after the loop before the next write.
        SetWriteFaultHookForTests([&](const std::string& p) { return p == path ? fault : WriteFault::None; });
        LogCapture log;
        EXPECT_FALSE(WriteFileAtomic(path, "new and longer"));
        EXPECT_EQ(testutil::ReadText(path), "old");
    }
    SetWriteFaultHookForTests({});
    EXPECT_TRUE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(testutil::ReadText(path), "new");
    LogCapture log;
    // The write does not create missing parent folders; it fails and logs once.
    EXPECT_FALSE(WriteFileAtomic(tmp / "no/such/folder/x", "x"));
    EXPECT_EQ(log.Count("cannot write"), 1);
}

TEST(Files, CopyFolderFilesStopsAtAnExistingFileUnlessReplacing) {
    testutil::TempFolder tmp;
    const std::string save = tmp / "save", profile = tmp / "profile";
    CreateFolder(save + "/sub");
    for (const char* n : {"a.json", "b.json", "c.json"}) testutil::WriteText(save + "/" + n, n);

    // The profile folder does not exist yet, so the copy has to create it.
    CopyResult first = CopyFolderFiles(save, profile, OnExisting::Stop);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.copied, 3);
    EXPECT_FALSE(FolderExists(profile + "/sub")) << "only files lying directly in the folder are copied";

    testutil::WriteText(save + "/a.json", "changed");
    {
        LogCapture log;
        CopyResult again = CopyFolderFiles(save, profile, OnExisting::Stop);
        EXPECT_FALSE(again.ok);
        // The copy meets a.json first and stops there, so nothing was copied and the profile keeps
        // its earlier text.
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
    // The name ending in 1 is already taken by the first copy, so the next number is used and the
    // earlier evidence is not overwritten.
    EXPECT_EQ(MoveAside(path), path + ".corrupt-2");
    EXPECT_EQ(testutil::ReadText(path + ".corrupt-2"), "2");
}

TEST(JsonFile, ParsingIsBoundedAndAcceptsComments) {
    nlohmann::json v;
    std::string error;
    EXPECT_TRUE(ParseJson("// note\n{\"a\": [1, /* two */ 2]}", v, error));
    EXPECT_EQ(v["a"][1], 2);
    // One bracket more than the limit, closed correctly, so the depth is the only reason for the
    // parser to refuse the text.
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

// A save of many records made as one batch: each lands whole at its end, a record whose write
// fails there keeps its old content, is reported by its path and is written again next time.
TEST(Files, ABatchLandsItsRecordsTogetherAndKeepsAFailedOneOld) {
    testutil::TempFolder tmp;
    const std::string a = tmp / "a.json", b = tmp / "b.json", c = tmp / "c.json", gone = tmp / "gone.json";
    for (const std::string& p : {a, b, c}) ASSERT_EQ(WriteFileAtomicIfChanged(p, "old"), WriteOutcome::Written);
    for (WriteFault fault : {WriteFault::Fail, WriteFault::Crash}) {
        SetWriteFaultHookForTests([&](const std::string& p) { return p == b ? fault : WriteFault::None; });
        // The counter runs on across tests, so the difference from this starting value is what
        // gets checked.
        const long written = AtomicWriteCount();
        LogCapture log;
        {
            // The inner scope is what ends the batch: the held records are written when save is
            // destroyed at the closing brace.
            WriteBatch save;
            EXPECT_EQ(WriteFileAtomicIfChanged(a, "first"), WriteOutcome::Written);
            // Written here means the record was accepted. This one fails when the batch ends, so
            // the result is no proof that the content reached the disk.
            EXPECT_EQ(WriteFileAtomicIfChanged(b, "new"), WriteOutcome::Written);
            EXPECT_EQ(WriteFileAtomicIfChanged(c, "new"), WriteOutcome::Written);
            EXPECT_EQ(WriteFileAtomicIfChanged(a, "new"), WriteOutcome::Written) << "the later write wins";
            EXPECT_EQ(WriteFileAtomicIfChanged(gone, "new"), WriteOutcome::Written);
            // The record exists only in the batch at this point. Deleting it must also drop the
            // held content, or the file would appear when the batch ends.
            EXPECT_TRUE(DeleteFile(gone)) << "deleted after it was written";
            EXPECT_EQ(testutil::ReadText(c), "old") << "nothing is replaced before the batch ends";
        }
        EXPECT_EQ(testutil::ReadText(a), "new");
        EXPECT_EQ(testutil::ReadText(b), "old");
        EXPECT_EQ(testutil::ReadText(c), "new");
        EXPECT_FALSE(FileExists(gone));
        // Two files land: a once, although it was written twice, and c. The failed b and the
        // deleted record do not count.
        EXPECT_EQ(AtomicWriteCount() - written, 2);
        if (fault == WriteFault::Fail) {
            EXPECT_EQ(log.Count("cannot write '" + b + "'"), 1);
        }
        SetWriteFaultHookForTests({});
        // Records that landed compare equal and are skipped, while the failed b must not be
        // remembered as holding the new text, or the retry below would be skipped too.
        for (const std::string& p : {a, c}) EXPECT_EQ(WriteFileAtomicIfChanged(p, "new"), WriteOutcome::Unchanged);
        EXPECT_EQ(WriteFileAtomicIfChanged(b, "new"), WriteOutcome::Written) << "the failed record is written again";
        EXPECT_EQ(testutil::ReadText(b), "new");
        // All three files go back to the old text so that the second fault starts from the same
        // state as the first.
        ASSERT_TRUE(WriteFileAtomic(b, "old"));
        for (const std::string& p : {a, c}) ASSERT_TRUE(WriteFileAtomic(p, "old"));
    }
    // Only the crashed write's temporary file is left (it is this live process's own).
    int temps = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path()))
        temps += IsTempFileName(e.path().filename().string());
    // Of the two passes, Fail cleans up after itself and Crash does not, hence exactly one.
    EXPECT_EQ(temps, 1);
}

// Whatever looks at a held record's file sees what was written.
TEST(Files, ReadingARecordHeldByABatchSeesItsNewContent) {
    testutil::TempFolder tmp;
    const std::string path = tmp / "r.json";
    // Declared after tmp, so it is destroyed first and the record lands while the temporary folder
    // object still exists.
    WriteBatch save;
    EXPECT_EQ(WriteFileAtomicIfChanged(path, "new"), WriteOutcome::Written);
    std::string read;
    EXPECT_TRUE(ReadFile(path, read));
    EXPECT_EQ(read, "new");
    // The file is not on disk yet, so the listing has to add the names the batch holds.
    EXPECT_EQ(ListFiles(tmp.Path()), std::vector<std::string>{"r.json"});
}
