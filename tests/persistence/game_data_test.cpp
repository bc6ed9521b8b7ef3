// The whole-game data file: plain and scrambled files, damaged files, the manager's call
// order, the storable dictionary.
#include "persistence/data_persistence_manager.h"
#include "platform/core/log.h"
#include "platform/reflect/json_record.h"
#include "platform/scene/engine.h"
#include "tests/persistence/save_fixture.h"

namespace gulch {

// Takes part in the record and notes the calls.
class Participant : public Behaviour, public IDataPersistence {
    GULCH_OBJECT(Participant, Behaviour)
public:
    // Shared by all participants, so that the order of calls across objects can be seen. It
    // outlives a single test and has to be cleared before use.
    static inline std::vector<std::string> calls;
    // Neither method touches the record, so the file saved from a scene of participants stays {}.
    void LoadData(const GameData&) override { calls.push_back("load " + GetSceneObject().GetName()); }
    void SaveData(GameData&) override { calls.push_back("save " + GetSceneObject().GetName()); }
};
GULCH_DEFINE(Participant) {}

namespace {

using testutil::ReadText;
using testutil::WriteText;
using GameDataTest = testutil::SaveFolderTest;

TEST_F(GameDataTest, PlainFilesHoldTheJsonAndScrambledOnesDifferInEveryByte) {
    FileDataHandler plain(temp_.Path(), "data.game", false);
    ASSERT_TRUE(plain.Save(GameData{}));
    EXPECT_EQ(ReadText(File("data.game")), "{}");

    FileDataHandler scrambled(temp_.Path(), "data.game", true);
    ASSERT_TRUE(scrambled.Save(GameData{}));
    std::string onDisk = ReadText(File("data.game"));
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_NE(onDisk[0], '{');
    EXPECT_NE(onDisk[1], '}');
    EXPECT_TRUE(scrambled.Load().has_value());
    // Comes last, because a load that fails moves the file aside and nothing would be left for the
    // scrambled reader.
    EXPECT_FALSE(plain.Load().has_value()) << "a scrambled file reads back only scrambled";
}

TEST_F(GameDataTest, ScramblingWorksOnBytesAndRepeatsTheKey) {
    FileDataHandler h(temp_.Path(), "x", true, "abcdef");
    // 13 bytes against a key of 6, so the key runs through twice and starts a third time. 0xff and
    // 0x80 lie outside ASCII.
    std::string text = "0123456789\xff\x80\n";
    std::string once = h.EncryptDecrypt(text);
    EXPECT_EQ(once.size(), text.size());
    // XOR with the same key twice gives the input back, so one method serves both directions.
    EXPECT_EQ(h.EncryptDecrypt(once), text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The casts keep 0xff from turning into a negative int where char is signed. As an
        // example, '0' (0x30) with 'a' (0x61) gives 0x51.
        EXPECT_EQ(static_cast<unsigned char>(once[i]),
                  static_cast<unsigned char>(text[i]) ^ static_cast<unsigned char>("abcdef"[i % 6]));
        EXPECT_NE(once[i], text[i]);
    }
    EXPECT_EQ(h.EncryptDecrypt(""), "");
}

TEST_F(GameDataTest, ADamagedFileIsMovedAsideAndANewRecordStarts) {
    WriteText(File("data.game"), "{ broken");
    LogCapture log;
    FileDataHandler h(temp_.Path(), "data.game", false);
    EXPECT_FALSE(h.Load().has_value());
    EXPECT_TRUE(log.Contains("data.game"));
    EXPECT_TRUE(device::FileExists(File("data.game.corrupt-1")));
    // The file has been renamed by now, so this load finds nothing and adds no second log line.
    EXPECT_FALSE(h.Load().has_value());
    EXPECT_EQ(log.Lines().size(), 1u) << "reported once";
}

TEST_F(GameDataTest, TheManagerHandsTheRecordOutInSceneOrderAndCollectsIt) {
    Engine engine;
    Participant::calls.clear();
    engine.RegisterScene("game", [](Engine& e, std::string&) {
        e.CreateObject("Data")->AddComponent<DataPersistenceManager>();
        e.CreateObject("First")->AddComponent<Participant>();
        e.CreateObject("Second")->AddComponent<Participant>();
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    // One step is enough for LoadData to reach both participants, in the order the scene created
    // them.
    engine.Step(1.f / 60);
    EXPECT_EQ(Participant::calls, (std::vector<std::string>{"load First", "load Second"}));
    DataPersistenceManager* m = DataPersistenceManager::Instance();
    ASSERT_NE(m, nullptr);
    m->SaveGame();
    EXPECT_EQ(Participant::calls.back(), "save Second");
    EXPECT_EQ(ReadText(File("data.game")), "{}");
    m->ClearData();
    EXPECT_FALSE(device::FileExists(File("data.game")));
    m->ClearData();  // nothing left to delete
}

TEST(SerializableDictionary, StoresAsTwoListsAndRefusesWhatCannotBeRebuilt) {
    SerializableDictionary<std::string, int> d;
    d["wood"] = 3;
    d["apple"] = 1;
    reflect::Json j = reflect::ToJson(d);
    // wood went in first but apple comes out first: the keys are written in sorted order, and each
    // value sits at the index of its key.
    EXPECT_EQ(j, reflect::Json::parse(R"({"keys": ["apple", "wood"], "values": [1, 3]})"));
    SerializableDictionary<std::string, int> back;
    ASSERT_TRUE(reflect::FromJson(j, back));
    EXPECT_EQ(back.at("wood"), 3);
    // Two values for one key cannot both be kept, and in the next line key b has no value, so both
    // texts are refused.
    EXPECT_FALSE(reflect::FromJson(reflect::Json::parse(R"({"keys": ["a", "a"], "values": [1, 2]})"), back));
    EXPECT_FALSE(reflect::FromJson(reflect::Json::parse(R"({"keys": ["a", "b"], "values": [1]})"), back));
}

}  // namespace
}  // namespace gulch
