// The record reader: any text either parses into a record or is refused; a record read back from
// its own JSON is the same record (what is saved is what loads).
#include "platform/device/json_file.h"
#include "platform/reflect/declare.h"
#include "platform/reflect/json_record.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gulch::fuzz {

// The values run from Coin = 0 to Hay = 8, so most integers name no enumerator.
enum class Goods { Coin, Wood, DragonFruit, Apple, Beer, Stone, Revolver, Shotgun, Hay };

// The element type of ShopRecord::stands, which makes the reader go through a list into nested
// records.
struct Stand {
    GULCH_RECORD(Stand)
    Goods kind = Goods::Coin;
    int qty = 0;
    // Holds 0 to 255 only, while JSON may give 300 or -1 for it.
    std::uint8_t slot = 0;
    double price = 1;
};
struct ShopRecord {
    GULCH_RECORD(ShopRecord)
    std::string FileName;
    std::int64_t TotalCount = 0;
    float coolDown = 0;
    bool isUnlock = false;
    std::vector<Stand> stands;
    std::vector<float> times;
    std::map<std::string, int> counters;
    Vec3 position{0};
    Color tint;
};
// Each Field pairs a JSON key with the member it fills.
GULCH_DEFINE(Stand) {
    t.Field("kind", &Stand::kind);
    t.Field("qty", &Stand::qty);
    t.Field("slot", &Stand::slot);
    t.Field("price", &Stand::price);
}
GULCH_DEFINE(ShopRecord) {
    t.Field("FileName", &ShopRecord::FileName);
    t.Field("TotalCount", &ShopRecord::TotalCount);
    t.Field("coolDown", &ShopRecord::coolDown);
    t.Field("isUnlock", &ShopRecord::isUnlock);
    t.Field("stands", &ShopRecord::stands);
    t.Field("times", &ShopRecord::times);
    t.Field("counters", &ShopRecord::counters);
    t.Field("position", &ShopRecord::position);
    t.Field("tint", &ShopRecord::tint);
}

}  // namespace gulch::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gulch;
    nlohmann::json j;
    std::string error;
    if (!device::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), j, error)) {
        GULCH_FUZZ_CHECK(!error.empty(), "a refused text says why");
        return 0;
    }
    fuzz::ShopRecord record;
    // Valid JSON of the wrong shape may be refused; only an accepted record has a round trip to
    // check.
    if (!reflect::FromJson(j, record, &error)) return 0;
    // The baseline is the record's own output, not the input text, which may differ in spacing or
    // hold a number such as 0.1 that a float member rounds.
    const nlohmann::json written = reflect::ToJson(record);
    const std::string text = device::DumpJson(written);
    nlohmann::json reread;
    GULCH_FUZZ_CHECK(device::ParseJson(text, reread, error), "a written record parses");
    // Read into a new object, so a value lost in writing shows up as a default instead of being
    // hidden by what the first record held.
    fuzz::ShopRecord again;
    GULCH_FUZZ_CHECK(reflect::FromJson(reread, again, &error), "a written record reads back");
    GULCH_FUZZ_CHECK(device::DumpJson(reflect::ToJson(again)) == text, "a record survives its round trip");
    return 0;
}
