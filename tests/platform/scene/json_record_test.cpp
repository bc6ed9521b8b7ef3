// Save-style records through the declared-type serializer.
#include "platform/reflect/declare.h"
#include "platform/reflect/json_record.h"

#include <gtest/gtest.h>

namespace gulch::test::records {

// Records store the number, so the order matters: Coin is 0, Wood 1, Apple 2. A value inserted in
// the middle would change what saved numbers mean.
enum class Goods { Coin, Wood, Apple };

struct Stand {
    GULCH_RECORD(Stand)
    Goods kind = Goods::Coin;
    int qty = 0;
};
struct ShopRecord {
    GULCH_RECORD(ShopRecord)
    std::string FileName;
    int TotalCount = 0;
    std::vector<Stand> stands;
    bool isUnlock = false;
};
// The strings are the keys in the JSON, and those that error messages are built from.
GULCH_DEFINE(Stand) {
    t.Field("kind", &Stand::kind);
    t.Field("qty", &Stand::qty);
}
GULCH_DEFINE(ShopRecord) {
    t.Field("FileName", &ShopRecord::FileName);
    t.Field("TotalCount", &ShopRecord::TotalCount);
    t.Field("stands", &ShopRecord::stands);
    t.Field("isUnlock", &ShopRecord::isUnlock);
}

namespace {

TEST(JsonRecord, PublicFieldsByNameRoundTrip) {
    // Aggregate initialisation: the values follow the order in which the members are declared.
    ShopRecord r{"Shop_Fruit.json", 12, {{Goods::Apple, 3}, {Goods::Wood, 0}}, true};
    reflect::Json j = reflect::ToJson(r);
    EXPECT_EQ(j["FileName"], "Shop_Fruit.json");
    EXPECT_EQ(j["stands"][0]["kind"], 2) << "enums as numbers";
    ShopRecord back;
    ASSERT_TRUE(reflect::FromJson(j, back));
    EXPECT_EQ(back.TotalCount, 12);
    ASSERT_EQ(back.stands.size(), 2u);
    EXPECT_EQ(back.stands[0].kind, Goods::Apple);
    EXPECT_TRUE(back.isUnlock);
}

TEST(JsonRecord, OldFilesLoadAndBadValuesAreNamed) {
    ShopRecord r;
    // Set beforehand to show that a field absent from the JSON keeps the value it had.
    r.TotalCount = 7;
    // A record written by another version: an unknown field, a missing one.
    ASSERT_TRUE(reflect::FromJson(reflect::Json::parse(R"({"FileName": "a.json", "legacy": 1})"), r));
    EXPECT_EQ(r.FileName, "a.json");
    EXPECT_EQ(r.TotalCount, 7);
    std::string error;
    EXPECT_FALSE(reflect::FromJson(reflect::Json::parse(R"({"stands": [{"qty": "many"}]})"), r, &error));
    // The path names the list, the element's index and the field.
    EXPECT_NE(error.find("stands[0].qty"), std::string::npos) << error;
    // This is 2^63, one past the largest signed 64-bit number: it parses, but doesn't fit the int
    // and must be refused, not wrapped.
    EXPECT_FALSE(reflect::FromJson(reflect::Json::parse(R"({"TotalCount": 9223372036854775808})"), r, &error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

}  // namespace
}  // namespace gulch::test::records
