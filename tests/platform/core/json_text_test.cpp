/*
 * Pins down the JSON text layer: what Parse accepts, how it words and places a refusal, and how
 * parsed values become numbers. Parse takes its limits with the text and reports through a
 * Failure, whose byte offset LineColumn turns into a readable position. The later cases cover the
 * range-checked conversions and the UTF-8 and finiteness checks.
 */
#include "platform/core/json_text.h"
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gulch::json {
namespace {

// Balanced brackets, so depth is the only thing that can be wrong with the text.
std::string Deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The limit is the parser's own count: no comment or string trick hides a bracket from it.
TEST(JsonText, NestingLimitSeesWhatTheParserSees) {
    // One mebibyte of text and eight levels: only the depth limit can trip here.
    const Limits limits{1 << 20, 8};
    struct Case {
        const char* what;
        std::string text;
    } deep[] = {
        {"plain", Deep(9)},
        {"line comment ended by CR", "// note\r" + Deep(9)},
        {"line comment ended by NUL", std::string("// note") + '\0' + Deep(9)},
        {"block comment holding a quote", "/* \" */" + Deep(9)},
        {"inside an object", "{\"a\": " + Deep(8) + "}"},
    };
    // Each text reaches level nine; in the last, the object is level one and its eight arrays make
    // up the rest.
    for (const Case& c : deep) {
        nlohmann::json v;
        Failure f;
        EXPECT_FALSE(Parse(c.text, limits, v, f)) << c.what;
        EXPECT_EQ(f.what, "nesting deeper than 8 levels") << c.what;
    }
    nlohmann::json v;
    Failure f;
    // Brackets in comments and strings do not count, and exactly eight real levels still pass.
    EXPECT_TRUE(Parse("/* [[[[[[[[[[ */ // [[[[[[[[[[\n" + Deep(8), limits, v, f)) << f.what;
    EXPECT_TRUE(Parse("\"" + std::string(50, '[') + "\"", limits, v, f)) << f.what;
    // The offending bracket is located: the ninth, at byte 8 of line 2.
    EXPECT_FALSE(Parse("\n" + Deep(9), limits, v, f));
    // Columns count from one, so byte 8 of the line reads as column 9.
    EXPECT_EQ(LineColumn("\n" + Deep(9), f.byte), "2:9");
}

TEST(JsonText, RefusalsSayWhyAndLeaveTheValueAlone) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"[1e400]", "number overflow parsing '1e400'"},
        {"{\"a\": -1e999}", "number overflow"},
        {"{\"a\": }", "syntax error"},
        {"\"\xff\"", "invalid string"},
        {"", "syntax error"},
    };
    for (const Case& c : cases) {
        // A known value beforehand shows up a refusal that clears or half fills the output.
        nlohmann::json v = 7;
        Failure f;
        EXPECT_FALSE(Parse(c.text, {}, v, f)) << c.text;
        EXPECT_NE(f.what.find(c.expect), std::string::npos) << c.text << " -> " << f.what;
        EXPECT_EQ(v, 7);
    }
    nlohmann::json v;
    Failure f;
    // Blank text would also be a syntax error; the message shows that the size limit is what
    // refuses it.
    EXPECT_FALSE(Parse(std::string(100, ' '), {10, 8}, v, f));
    EXPECT_EQ(f.what, "100 bytes is over the limit of 10");
    ASSERT_TRUE(Parse(R"({"a": [1, 2.5, "x", null, true], "a": {"b": 18446744073709551615}})", {}, v, f));
    EXPECT_EQ(v["a"]["b"].get<std::uint64_t>(), 18446744073709551615ull);  // a repeated key: the last wins
}

TEST(JsonText, NumbersConvertOnlyWithinRange) {
    float f = 0;
    EXPECT_TRUE(ToFloat(nlohmann::json(2.5), f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_FALSE(ToFloat(nlohmann::json(1e300), f));
    EXPECT_FALSE(ToFloat(nlohmann::json("3"), f));
    // A float cannot hold this integer exactly; rounding is accepted, only overflow is refused.
    EXPECT_TRUE(ToFloat(nlohmann::json(std::numeric_limits<std::int64_t>::max()), f));
    long long i = 0;
    // This is 2^32 + 3: cut to 32 bits it would become 3 and slip into the range.
    EXPECT_FALSE(ToInt(nlohmann::json(4294967299ll), 0, 31, i));
    EXPECT_FALSE(ToInt(nlohmann::json(3.5), 0, 31, i));
    // Just above 2^63, about 9.22e18, so the double must be checked before it is cast.
    EXPECT_FALSE(ToInt(nlohmann::json(9.3e18), std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), i));
    // Reinterpreted as signed, this would be -1.
    EXPECT_FALSE(ToInt(nlohmann::json(18446744073709551615ull), 0, std::numeric_limits<long long>::max(), i));
    EXPECT_TRUE(ToInt(nlohmann::json(3.0), 0, 31, i));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(SaturatingInt(1e10), 2147483647);
    EXPECT_EQ(SaturatingInt(-1e10), -2147483647 - 1);
    EXPECT_EQ(SaturatingInt(std::nan("")), 0);
    // Fractions are cut towards zero, not rounded down to -4.
    EXPECT_EQ(SaturatingInt(-3.7), -3);
}

TEST(JsonText, Utf8AndFiniteChecks) {
    EXPECT_TRUE(IsValidUtf8("plain, caf\xc3\xa9, \xe2\x82\xac, \xf0\x9f\xa4\xa0"));
    // Covers stray and cut-off bytes, an overlong form, a surrogate and a code point past
    // U+10FFFF.
    for (const char* bad : {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    EXPECT_TRUE(AllFinite(nlohmann::json{{"a", {1.0, 2}}, {"b", "x"}}));
    // The bad number sits in an array inside an object, so the check has to descend through both.
    EXPECT_FALSE(AllFinite(nlohmann::json{{"a", {1.0, std::numeric_limits<double>::infinity()}}}));
    EXPECT_FALSE(AllFinite(nlohmann::json::array({std::nan("")})));
}

}  // namespace
}  // namespace gulch::json
