// The direct reader must never disagree with the general parser: whatever it accepts, the
// general parser accepts as the same value (types included: 1, 1.0 and -0 differ), and it must
// take every well-formed text the game writes, or the starts lose their speed unnoticed.
#include "platform/core/json_quick_read.h"
#include "platform/core/json_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace gulch::json {
namespace {

using Json = nlohmann::json;

// The general parser's verdict: the value's text, or "refused".
std::string Reference(const std::string& text) {
    Json v = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    return v.is_discarded() ? "refused" : v.dump();
}

// Empty when the reader agrees; otherwise what went wrong.
std::string Disagreement(const std::string& text, bool mustRead) {
    Json quick;
    const bool read = QuickRead(text, 64, quick);
    if (!read) return mustRead ? "not read, though well-formed" : "";
    const std::string expected = Reference(text);
    return quick.dump() == expected ? "" : "read as " + quick.dump() + ", the general parser says " + expected;
}

TEST(JsonQuickRead, ReadsWellFormedTextAsTheGeneralParserDoes) {
    const std::string texts[] = {
        R"({"a": 1, "a": [2], "b": {"c": null}})",  // a repeated key: the last value wins
        "[-0, 0, 7, -9223372036854775808, 18446744073709551615, 1.5e3, -0.0, 1E-2, 2e+2, 0.1, 123456.789e-3]",
        R"("\u00e9\ud83d\ude00\u0000\"\\\/\b\f\n\r\t")",
        "\"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80\"",
        "// a line comment ended by CR\r[1]",
        std::string("// a line comment ended by NUL") + '\0' + "[2]",
        "/* * / ** */ {\"k\" /* x */ : // y\n true, \"\": \"\"}",
        "  \n\t null \r\n",
        "[[[]], {}, [{}], \"\"]",
    };
    for (const std::string& t : texts) EXPECT_EQ(Disagreement(t, true), "") << t;
}

TEST(JsonQuickRead, LeavesFaultsAndOddNumbersToTheGeneralParser) {
    const std::string texts[] = {
        "", "01", "1.", "-", ".5", "+1", "[1,]", "{\"a\" 1}", "{\"a\":1,}", "{1:2}", "[1] 2", "tru", "nul",
        "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\x\"", "\"\\u12G4\"", "\"open",
        "\"\xed\xa0\x80\"", "\"\xc0\xaf\"", "\"\xf4\x90\x80\x80\"", "\"\xe2\x9c\"", "\"\xff\"", "\"a\x01\"",
        "/* never closed", "/ x", "[1] /", std::string("[1]") + '\0', std::string("/*") + '\0' + "*/1",
        "// only a comment", "1e400", "-1e999", "1e-400", "99999999999999999999", "-9223372036854775809",
        "\xef\xbb\xbf[1]", "[1e5, 1.0000000000000000000000000000000000000000000000000000000000000001]",
    };
    for (const std::string& t : texts) EXPECT_EQ(Disagreement(t, false), "") << t;
}

TEST(JsonQuickRead, StopsAtTheNestingLimitAsTheGeneralParserDoes) {
    Json v;
    EXPECT_TRUE(QuickRead("[[[[{\"a\":[[[]]]}]]]]", 8, v));
    EXPECT_FALSE(QuickRead("[[[[{\"a\":[[[[]]]]}]]]]", 8, v));
    // Through Parse the refusal keeps its words and place.
    Failure f;
    EXPECT_FALSE(Parse("[[[[{\"a\":[[[[]]]]}]]]]", {1 << 20, 8}, v, f));
    EXPECT_EQ(f.what, "nesting deeper than 8 levels");
    EXPECT_EQ(f.byte, 12u);  // the ninth bracket
}

// Random documents, spaced and commented at random: all read, all alike; then random byte
// damage to them: never accepted differently.
class RandomDocument {
public:
    explicit RandomDocument(unsigned seed) : rng_(seed) {}

    std::string Make(int depth = 0) {
        std::string s = Space();
        switch (Pick(depth < 4 ? 8 : 5)) {
            case 0: s += "null"; break;
            case 1: s += Pick(2) ? "true" : "false"; break;
            case 2: s += Number(); break;
            case 3: case 4: s += String(); break;
            case 5: case 6: {
                s += '[';
                int n = Pick(4);
                for (int i = 0; i < n; ++i) s += (i ? "," : "") + Make(depth + 1);
                s += Space() + ']';
                break;
            }
            default: {
                s += '{';
                int n = Pick(4);
                for (int i = 0; i < n; ++i) s += (i ? "," : "") + Space() + String() + Space() + ":" + Make(depth + 1);
                s += Space() + '}';
            }
        }
        return s + Space();
    }

    std::string Damage(std::string s) {
        int edits = 1 + Pick(3);
        for (int i = 0; i < edits && !s.empty(); ++i) {
            auto at = static_cast<std::size_t>(Pick(static_cast<int>(s.size())));
            const char pool[] = "{}[],:\"\\/*-+.eE0123456789 \n\x01\x80\xc3\xed\xf4\xff" "u";
            char c = pool[Pick(sizeof pool - 1)];
            switch (Pick(3)) {
                case 0: s[at] = c; break;
                case 1: s.insert(at, 1, c); break;
                default: s.erase(at, 1);
            }
        }
        return s;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string Space() {
        const char* const spaces[] = {"", "", "", " ", "\n  ", "\t", "\r\n", "/* c */", "// c\n", " /**/ "};
        return spaces[Pick(10)];
    }

    std::string Number() {
        const char* const forms[] = {"0", "-0", "7", "-12", "3.25", "-0.5", "1e3", "2.5E-3", "6.02e+23",
                                     "18446744073709551615", "-9223372036854775808", "0.1", "1e-300"};
        if (Pick(2)) return forms[Pick(13)];
        // Any decimal: up to 18 digits each side of the point, a power of ten up to 30 either way.
        std::string s = Pick(2) ? "-" : "";
        s += Digits(1 + Pick(18), true);
        if (Pick(3)) s += "." + Digits(1 + Pick(18), false);
        if (Pick(2)) s += std::string(Pick(2) ? "e" : "E") + (Pick(2) ? "-" : Pick(2) ? "+" : "") + std::to_string(Pick(31));
        return s;
    }

    std::string Digits(int n, bool whole) {
        std::string d;
        for (int i = 0; i < n; ++i) d += static_cast<char>('0' + Pick(10));
        if (whole && d.size() > 1 && d[0] == '0') d[0] = '1';  // no leading zero
        return d;
    }

    std::string String() {
        std::string s = "\"";
        int n = Pick(6);
        for (int i = 0; i < n; ++i) {
            switch (Pick(6)) {
                case 0: s += "\\n"; break;
                case 1: s += "\\u00e9"; break;
                case 2: s += "\\ud83d\\ude00"; break;
                case 3: s += "\xe2\x9c\x93"; break;
                case 4: s += "\\\""; break;
                default: s += static_cast<char>('a' + Pick(26));
            }
        }
        return s + "\"";
    }

    std::mt19937 rng_;
};

TEST(JsonQuickRead, AgreesWithTheGeneralParserOnRandomAndDamagedText) {
    RandomDocument gen(20261225);
    for (int i = 0; i < 2000; ++i) {
        const std::string doc = gen.Make();
        ASSERT_EQ(Disagreement(doc, true), "") << doc;
        const std::string damaged = gen.Damage(doc);
        ASSERT_EQ(Disagreement(damaged, false), "") << damaged;
    }
}

}  // namespace
}  // namespace gulch::json
