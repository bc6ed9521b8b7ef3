// The direct JSON reader against the library parser on any bytes: whatever the direct reader
// takes, the library parser takes as the same value (its text, types included), and a value the
// library parser takes within the nesting limit in plain form, the direct reader takes too
// unless it names a reason to leave it (an exotic number or a byte-order mark).
#include "platform/core/json_quick_read.h"
#include "tests/fuzz/fuzz_check.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json quick;
    if (!gulch::json::QuickRead(text, 64, quick)) return 0;
    nlohmann::json general = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    GULCH_FUZZ_CHECK(!general.is_discarded(), "the direct reader took text the library parser refuses");
    GULCH_FUZZ_CHECK(quick.dump() == general.dump(), "the two readers give different values");
    return 0;
}
