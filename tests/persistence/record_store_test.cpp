// The save store as the saving objects reach it: identifiers, defaults, damaged and
// ill-fitting records, stores that must not share a file, lists merged with the scene's.
#include "frame/manager.h"
#include "persistence/record_store.h"
#include "persistence/zubrel_player_prefs.h"
#include "platform/core/log.h"
#include "tests/persistence/save_fixture.h"

namespace gulch {

struct PileRecord {
    GULCH_RECORD(PileRecord)
    std::string FileName;
    int TotalCount = 0;
    int MaxCount = 0;
};
GULCH_DEFINE(PileRecord) {
    t.Field("FileName", &PileRecord::FileName);
    t.Field("TotalCount", &PileRecord::TotalCount);
    t.Field("MaxCount", &PileRecord::MaxCount);
}

namespace {

using testutil::WriteText;
using RecordStoreTest = testutil::SaveFolderTest;

TEST_F(RecordStoreTest, IdentifiersCarryTheExtensionAndRecordsRoundTrip) {
    EXPECT_EQ(RecordStore::Identifier("Train"), "Train.json");
    std::string id = RecordStore::Identifier("WoodPile");
    PileRecord scene{"WoodPile", 0, 20};
    EXPECT_FALSE(RecordStore::Exists(id));
    EXPECT_EQ(RecordStore::Load(id, scene).MaxCount, 20) << "nothing stored: the scene's record";

    ASSERT_TRUE(RecordStore::Save(id, PileRecord{"WoodPile", 7, 20}));
    EXPECT_TRUE(RecordStore::Exists(id));
    EXPECT_TRUE(device::FileExists(File("WoodPile.json")));
    EXPECT_EQ(RecordStore::Load(id, scene).TotalCount, 7);

    std::vector<bool> shown{true, false, true};
    ASSERT_TRUE(RecordStore::Save("LevelController.json", shown));
    EXPECT_EQ(RecordStore::Load("LevelController.json", std::vector<bool>{}), shown);
}

TEST_F(RecordStoreTest, ARecordOfTheWrongShapeIsMovedAsideAndTheDefaultUsed) {
    WriteText(File("WoodPile.json"), R"({"TotalCount": "many"})");
    PileRecord scene{"WoodPile", 1, 20};
    LogCapture log;
    EXPECT_EQ(RecordStore::Load("WoodPile.json", scene).TotalCount, 1);
    EXPECT_TRUE(log.Contains("WoodPile.json"));
    EXPECT_FALSE(device::FileExists(File("WoodPile.json")));
    EXPECT_TRUE(device::FileExists(File("WoodPile.json.corrupt-1")));
}

TEST_F(RecordStoreTest, TwoStoresNeverShareAFile) {
    // A typed key named like a fixed record keeps off the record's file...
    LogCapture log;
    ZubrelPlayerPrefs::SetInt("Train", 3);
    EXPECT_FALSE(device::FileExists(File("Train.json")));
    EXPECT_TRUE(log.Contains("Train.json"));
    EXPECT_TRUE(log.Contains("ZubrelPlayerPrefs"));
    EXPECT_TRUE(log.Contains("the save store"));

    // ...and a save identifier whose file is a typed key's is refused, naming both.
    ZubrelPlayerPrefs::SetInt("Revolver", 2);
    log.Clear();
    EXPECT_FALSE(RecordStore::Save("Revolver.json", PileRecord{"Revolver", 9, 9}));
    EXPECT_TRUE(log.Contains("Revolver.json"));
    EXPECT_TRUE(log.Contains("ZubrelPlayerPrefs"));
    EXPECT_EQ(ZubrelPlayerPrefs::GetInt("Revolver"), 2) << "the key's file is untouched";
    EXPECT_EQ(RecordStore::Load("Revolver.json", PileRecord{}).TotalCount, 0);

    // The whole-game data file is claimed the same way.
    EXPECT_TRUE(ClaimSaveFile("data.game", FileOwner::GameData, "file 'data.game'"));
    EXPECT_FALSE(RecordStore::Save("data.game", 1));
}

TEST(MergeStoredList, ShorterAndLongerListsNeverReadPastAnEnd) {
    std::vector<int> scene{1, 2, 3};
    MergeStoredList(std::vector<int>{9}, scene);
    EXPECT_EQ(scene, (std::vector<int>{9, 2, 3}));
    MergeStoredList(std::vector<int>{7, 7, 7, 7, 7}, scene);
    EXPECT_EQ(scene, (std::vector<int>{7, 7, 7}));
}

}  // namespace
}  // namespace gulch
