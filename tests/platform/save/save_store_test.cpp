/*
 * Exercises a store that keeps each JSON record in a file of its own: what comes back after a
 * save, and what survives a failed write, a damaged file, a bad identifier or an unusable folder.
 * The fixture gives a test a temporary folder and a store over it, and several tests open a second
 * store on that folder to stand for a later run, so the value must come from disk. Faults and the
 * data folder are set through the device layer outside the store, so the tests that change them
 * reset them afterwards. Log captures are kept in narrow scopes to count only the calls under
 * test.
 */
#include "platform/save/save_store.h"

#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>

using namespace gulch;
using nlohmann::json;

namespace {

save::Settings In(const std::string& folder, bool encrypt = false, std::string key = {}) {
    save::Settings s;
    s.folder = folder;
    s.encrypt = encrypt;
    s.key = std::move(key);
    return s;
}

// The order of the members matters: the store is built from the folder's path, so the folder is
// declared first, and it is destroyed last.
struct SaveStoreTest : ::testing::Test {
    testutil::TempFolder tmp;
    save::SaveStore store{In(tmp.Path())};
};

}  // namespace

TEST_F(SaveStoreTest, ValuesRoundTripUnderTheIdentifierFile) {
    // The records cover an object, arrays and bare values. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int literal before the minus is applied.
    const std::pair<const char*, json> records[] = {
        {"Train.json", {{"coolDown", 12.5}, {"isWaiting", true}, {"_TrainBuggies", {{{"isUnlock", false}}}}}},
        {"LevelController.json", json::array({true, false, true})},
        {"UIManager.json", json::array({0, 2147483647, -2147483647 - 1})},
        {"GameTimer.json", 0.1f},
        {"Hotel.json", 7},
        {"Note.json", "tëxt \"quoted\""},
    };
    for (auto& [id, value] : records) ASSERT_TRUE(store.Save(id, value)) << id;
    // A second store has no memory of the saves above, so what it returns was read from the files.
    save::SaveStore reopened{In(tmp.Path())};
    for (auto& [id, value] : records) {
        EXPECT_TRUE(reopened.Exists(id));
        EXPECT_EQ(reopened.Load(id, nullptr), value) << id;
        EXPECT_TRUE(device::FileExists(tmp / id)) << "one file named exactly by the identifier";
    }
    EXPECT_EQ(reopened.Load("GameTimer.json", 0).get<float>(), 0.1f) << "a float reads back exactly";

    // Saving twice in a row writes identical records.
    std::string first = testutil::ReadText(tmp / "Train.json");
    store.Save("Train.json", records[0].second);
    EXPECT_EQ(testutil::ReadText(tmp / "Train.json"), first);
}

TEST_F(SaveStoreTest, MissingAndDeletedRecordsGiveTheDefault) {
    const json scene = {{"FileName", "Pile"}, {"TotalCount", 0}, {"MaxCount", 20}};
    EXPECT_FALSE(store.Exists("Pile.json"));
    EXPECT_EQ(store.Load("Pile.json", scene), scene);
    store.Save("Pile.json", {{"FileName", "Pile"}, {"TotalCount", 5}, {"MaxCount", 20}});
    // The default says 0 and the record 5, so this tells a real read from a fallback.
    EXPECT_EQ(store.Load("Pile.json", scene)["TotalCount"], 5);
    EXPECT_TRUE(store.Delete("Pile.json"));
    EXPECT_FALSE(store.Exists("Pile.json"));
    EXPECT_EQ(store.Load("Pile.json", scene), scene);
    EXPECT_TRUE(store.Delete("Pile.json")) << "deleting nothing is not an error";
}

TEST_F(SaveStoreTest, CrashBetweenWriteAndRenameKeepsTheOldRecord) {
    store.Save("Shop.json", {{"qty", 1}});
    // Stops the write after the temporary file exists but before it replaces the record, which
    // leaves both files in the folder.
    device::SetWriteFaultHookForTests([](const std::string&) { return device::WriteFault::Crash; });
    {
        LogCapture log;
        EXPECT_FALSE(store.Save("Shop.json", {{"qty", 2}}));
        EXPECT_TRUE(log.Contains("previous record is kept"));
    }
    device::SetWriteFaultHookForTests({});
    // The crashed process is gone: its temporary file carries the id of a process that ended.
    pid_t child = ::fork();
    // The child leaves through _exit so that it runs none of the test program's exit handlers and
    // flushes none of its buffers. Waiting for it then reaps it, so its id no longer belongs to a
    // process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    for (auto& e : std::filesystem::directory_iterator(tmp.Path())) {
        std::string name = e.path().filename().string();
        // The leftover carries the id of this test process, which is still running. Giving it the
        // dead child's id makes it look like the file of a run that ended.
        if (name.starts_with(".gulch-tmp."))
            std::filesystem::rename(e.path(), tmp / (".gulch-tmp." + std::to_string(child) + ".0"));
    }

    // The next run finds the old record and no trace of the unfinished one among the files.
    save::SaveStore nextRun{In(tmp.Path())};
    EXPECT_EQ(nextRun.Load("Shop.json", nullptr), json({{"qty", 1}}));
    // The listing leaves temporary files out, so this holds even before the sweep; the raw
    // directory count further down is what shows that the file is really gone.
    EXPECT_EQ(device::ListFiles(tmp.Path()), std::vector<std::string>{"Shop.json"});
    EXPECT_TRUE(nextRun.Save("Shop.json", {{"qty", 3}}));
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp.Path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u) << "the first save of a run sweeps stale temporary files";
}

TEST_F(SaveStoreTest, UnreadableRecordIsMovedAsideAndLoggedOnce) {
    testutil::WriteText(tmp / "Buggy.json", "{\"qty\": 3, ");
    const json fallback = {{"qty", 0}};
    LogCapture log;
    EXPECT_EQ(store.Load("Buggy.json", fallback), fallback);
    // The first load moved the file away, so this one finds no record and gives the default
    // without a second log line.
    EXPECT_EQ(store.Load("Buggy.json", fallback), fallback);
    EXPECT_EQ(log.Count("'Buggy.json' is unreadable"), 1);
    EXPECT_FALSE(store.Exists("Buggy.json"));
    EXPECT_EQ(testutil::ReadText(tmp / "Buggy.json.corrupt-1"), "{\"qty\": 3, ") << "kept, not deleted";

    // Moving the damaged file aside frees its name, and a new record can be saved and read under
    // it.
    EXPECT_TRUE(store.Save("Buggy.json", {{"qty", 4}}));
    EXPECT_EQ(store.Load("Buggy.json", fallback)["qty"], 4);
}

TEST_F(SaveStoreTest, IdentifiersThatCouldLeaveTheFolderAreRefused) {
    testutil::TempFolder outside;
    // The store's folder sits one level below the outer one, so a file written through
    // "../escape.json" would show up in the outer listing at the end.
    save::SaveStore nested{In(outside / "saves")};
    const std::string refused[] = {"", ".", "..", "../escape.json", "sub/x.json", "/tmp/abs.json", "a\\b.json",
                                   std::string("a\0b.json", 8), "line\nbreak.json"};
    for (const std::string& id : refused) {
        // Some of these identifiers hold a NUL or a line break, so messages use a printable form.
        const std::string shown = device::PrintableName(id);
        LogCapture log;
        EXPECT_FALSE(nested.Save(id, 1)) << shown;
        EXPECT_EQ(nested.Load(id, "default"), "default") << shown;
        EXPECT_FALSE(nested.Exists(id)) << shown;
        EXPECT_FALSE(nested.Delete(id)) << shown;
        // Save, Load, Exists and Delete each log a refusal, which makes four.
        EXPECT_EQ(log.Count("refused"), 4) << shown << ": one line per refused call";
    }
    EXPECT_TRUE(device::ListFiles(outside.Path()).empty()) << "nothing written beside the folder";
    EXPECT_TRUE(device::ListFiles(outside / "saves").empty());
}

TEST_F(SaveStoreTest, ScrambledRecordsRoundTripAndAreNotPlainText) {
    save::SaveStore secret{In(tmp.Path(), true, "gulchk")};
    const json record = {{"FileName", "Saloon"}, {"qty", 42}, {"maxQty", 100}};
    ASSERT_TRUE(secret.Save("Saloon.json", record));
    EXPECT_EQ(secret.Load("Saloon.json", nullptr), record);
    std::string onDisk = testutil::ReadText(tmp / "Saloon.json");
    for (const char* plain : {"Saloon", "qty", "42", "{"})
        EXPECT_EQ(onDisk.find(plain), std::string::npos) << plain;

    // A plain record stays readable after encryption is turned on.
    store.Save("Plain.json", 5);
    // The encrypting store must tell a plain file from a scrambled one by itself, as nothing in
    // the call says which it is.
    EXPECT_EQ(secret.Load("Plain.json", 0), 5);

    // A wrong key cannot read the record: it counts as unreadable.
    LogCapture log;
    save::SaveStore wrongKey{In(tmp.Path(), true, "other!")};
    EXPECT_EQ(wrongKey.Load("Saloon.json", "default"), "default");
    EXPECT_TRUE(log.Contains("unreadable"));

    save::SaveStore noKey{In(tmp.Path(), true)};
    EXPECT_FALSE(noKey.Save("X.json", 1));
    EXPECT_TRUE(log.Contains("no key is set"));
}

TEST(Scramble, IsItsOwnInverseAndHidesRepeats) {
    // With 64 equal letters and a key of three, simply repeating the key would give the same three
    // bytes at offsets 0 and 3, which the comparison below rules out.
    const std::string text(64, 'a');
    std::string once = save::Scramble(text, "key");
    EXPECT_EQ(save::Scramble(once, "key"), text);
    EXPECT_NE(once.substr(0, 3), once.substr(3, 3)) << "the key does not show as a repeating pattern";
    EXPECT_EQ(save::Scramble("", "key"), "");
    EXPECT_EQ(save::Scramble(text, ""), text);
}

TEST_F(SaveStoreTest, NamesOfTheStoresOwnFilesAreRefused) {
    // These names belong to unfinished writes, the lock, the preferences and records moved aside;
    // a game record under one of them could be swept away or overwrite the store's own data.
    for (const char* id : {".gulch-tmp.123.0", ".gulch-lock", "prefs.json", "Shop.json.corrupt-1"}) {
        LogCapture log;
        EXPECT_FALSE(store.Save(id, 1)) << id;
        EXPECT_FALSE(device::FileExists(tmp / id)) << id;
        EXPECT_TRUE(log.Contains("refused to save identifier")) << id;
        // The function returns null for a usable name and a reason otherwise, as the plain
        // "Shop.json" below shows.
        EXPECT_FALSE(save::IdentifierProblem(id) == nullptr) << id;
    }
    EXPECT_EQ(save::IdentifierProblem("Shop.json"), nullptr);
}

TEST_F(SaveStoreTest, NumbersJsonCannotCarryAreNeverWritten) {
    ASSERT_TRUE(store.Save("GameTimer.json", json{{"time", 2.5}}));
    // The bad number sits in an array inside an object, so checking the top level would miss it.
    // The JSON library writes such numbers as null without an error, so the store has to look for
    // them before writing.
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        LogCapture log;
        EXPECT_FALSE(store.Save("GameTimer.json", json{{"time", {1.0, bad}}}));
        EXPECT_TRUE(log.Contains("NaN or an infinite number")) << log.Lines().size();
    }
    EXPECT_EQ(store.Load("GameTimer.json"), (json{{"time", 2.5}})) << "the previous record is kept";
}

TEST(SaveStoreFaults, AnUnusableDataFolderTurnsSavingOff) {
    testutil::TempFolder tmp;
    testutil::WriteText(tmp / "file", "in the way");
    // A folder cannot be created below a plain file, so every attempt to set up this path fails.
    // It must be set before the store is built, which takes its folder from here.
    device::SetDataFolder(tmp / "file/gulch");
    save::SaveStore store;  // the data folder's store
    {
        LogCapture log;
        EXPECT_FALSE(store.Save("Hotel.json", 3));
        EXPECT_EQ(store.Load("Hotel.json", 7), 7);
        EXPECT_FALSE(store.Exists("Hotel.json"));
        EXPECT_FALSE(store.Save("Hotel.json", 4));
        // Four calls may log one line between them at most. None is accepted too, as the line may
        // come before the capture starts.
        EXPECT_LE(log.Count("saving is off"), 1);
    }
    device::SetDataFolder({});
}

namespace {
// An atomic write puts a new file in place of the old one, so an unchanged inode shows that the
// record was not rewritten. Gives 0 when the file cannot be examined.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
}  // namespace

// A full save offers every record; only those whose bytes differ from what is on disk may cost
// a write, and "on disk" must be what really is there, not what the store last believed.
TEST_F(SaveStoreTest, RecordsAreWrittenOnlyWhenTheirBytesDifferFromTheFile) {
    const std::string path = tmp / "Shop.json";
    const json one = {{"qty", 1}}, two = {{"qty", 2}};
    auto writesOf = [&](const json& value) {
        // Works on the difference of a running count, so writes made earlier do not matter.
        const long before = device::AtomicWriteCount();
        EXPECT_TRUE(store.Save("Shop.json", value));
        return device::AtomicWriteCount() - before;
    };
    EXPECT_EQ(writesOf(one), 1);
    const ino_t first = InodeOf(path);
    EXPECT_EQ(writesOf(one), 0);
    EXPECT_EQ(InodeOf(path), first) << "an unchanged record keeps its file";
    EXPECT_EQ(writesOf(two), 1);
    EXPECT_EQ(store.Load("Shop.json"), two);

    // Touched behind the store's back: deleted, or edited in place.
    std::filesystem::remove(path);
    // The value equals the last one saved, so a store that compared only with its own memory would
    // skip this write and leave the file missing.
    EXPECT_EQ(writesOf(two), 1);
    EXPECT_EQ(store.Load("Shop.json"), two);
    std::string edited = testutil::ReadText(path);
    // Turns the quantity 2 into 27 in place. The fresh store below confirms that the edit is a
    // valid record before the old value is saved over it.
    testutil::WriteText(path, edited.replace(edited.find('2'), 1, "27"));
    EXPECT_EQ(save::SaveStore{In(tmp.Path())}.Load("Shop.json"), json({{"qty", 27}}));
    EXPECT_EQ(writesOf(two), 1);
    EXPECT_EQ(store.Load("Shop.json"), two);

    // A record as another run left it counts as on disk once read.
    save::SaveStore nextRun{In(tmp.Path())};
    EXPECT_EQ(nextRun.Load("Shop.json"), two);
    const long before = device::AtomicWriteCount();
    // Nothing was saved through this store before; the load alone is enough for it to know that
    // the bytes match.
    EXPECT_TRUE(nextRun.Save("Shop.json", two));
    EXPECT_EQ(device::AtomicWriteCount() - before, 0);
}

TEST_F(SaveStoreTest, AFailedWriteIsRetriedByTheNextSave) {
    ASSERT_TRUE(store.Save("Shop.json", {{"qty", 1}}));
    for (device::WriteFault fault : {device::WriteFault::Fail, device::WriteFault::Crash}) {
        device::SetWriteFaultHookForTests([&](const std::string&) { return fault; });
        {
            LogCapture log;
            EXPECT_FALSE(store.Save("Shop.json", {{"qty", 2}}));
            EXPECT_TRUE(log.Contains("previous record is kept"));
        }
        device::SetWriteFaultHookForTests({});
        // The same store must still answer with the old value, not with the one it failed to
        // write.
        EXPECT_EQ(store.Load("Shop.json"), json({{"qty", 1}}));
    }
    // Had the store noted the failed value as written, it would skip this save as unchanged, and
    // the second store would still read 1.
    EXPECT_TRUE(store.Save("Shop.json", {{"qty", 2}}));
    EXPECT_EQ(save::SaveStore{In(tmp.Path())}.Load("Shop.json"), json({{"qty", 2}}));
}

// Pause and quit save many records under one folder sync: each is whole at every moment.
TEST_F(SaveStoreTest, RecordsSavedInAWriteBatchAreReadableBeforeItEnds) {
    {
        device::WriteBatch outer;
        {
            // The inner batch ends while the outer one is open, and the reader below is opened
            // before the outer one ends, so neither record may depend on the end of the batch to
            // be readable.
            device::WriteBatch inner;
            ASSERT_TRUE(store.Save("A.json", {{"qty", 1}}));
        }
        ASSERT_TRUE(store.Save("B.json", {{"qty", 2}}));
        save::SaveStore reader{In(tmp.Path())};
        EXPECT_EQ(reader.Load("A.json"), json({{"qty", 1}}));
        EXPECT_EQ(reader.Load("B.json"), json({{"qty", 2}}));
    }
    EXPECT_EQ(device::ListFiles(tmp.Path()), (std::vector<std::string>{"A.json", "B.json"}));
}
