/*
 * Reads JSON text, with comments allowed, into an nlohmann value in one forward pass, and returns
 * false for whatever it does not handle so that a general parser can decide. QuickRead makes a
 * Reader, whose cursor the helpers share and advance. Read keeps its own stack of open containers
 * instead of recursing, and a slot pointer saying where the next value goes. Member and Element
 * set that slot, and Scalar fills it through String, Number or Word. A false from any helper ends
 * the whole read.
 */
#include "platform/core/json_quick_read.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace gulch::json {
namespace {

using Json = nlohmann::json;

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point in one to four bytes, with the high bits first. U+20AC takes the
// three-byte branch and becomes E2 82 AC. Escape has already ruled out lone surrogates.
void AppendUtf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Reader {
public:
    // Keeps pointers into the text without copying it, so the text must outlive the Reader.
    Reader(std::string_view text, int maxDepth) : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool Read(Json& out) {
        // A byte-order mark is the general parser's to judge.
        if (p_ == end_ || static_cast<unsigned char>(*p_) == 0xEF) return false;
        // A container that is still being filled. The pointer stays good because a parent gets no
        // new element until its open child has been popped, so an array cannot reallocate
        // underneath it.
        struct Open {
            Json* container;
            bool object;
        };
        std::vector<Open> open;
        open.reserve(16);
        std::string key;
        Json* slot = &out;
        for (;;) {
            // A value goes into `slot`.
            if (!SkipSpace() || p_ == end_) return false;
            const char c = *p_;
            if (c == '{' || c == '[') {
                // Checked before opening, so with a limit of 2 "[[1]]" passes and "[[[1]]]" is
                // refused.
                if (static_cast<int>(open.size()) >= maxDepth_) return false;
                ++p_;
                const bool object = c == '{';
                *slot = Json(object ? Json::value_t::object : Json::value_t::array);
                open.push_back({slot, object});
                if (!SkipSpace() || p_ == end_) return false;
                // An empty container is closed here, the only place where a bracket may stand
                // instead of a first item. After a comma a value or key is required, so "[1,]" is
                // refused.
                if (*p_ == (object ? '}' : ']')) {
                    ++p_;
                    open.pop_back();
                } else if (object) {
                    if (!Member(*open.back().container, key, slot)) return false;
                    continue;
                } else {
                    slot = &Element(*open.back().container);
                    continue;
                }
            } else if (!Scalar(*slot)) {
                return false;
            }
            // After a value: a separator, a closing bracket (maybe several) or the end.
            for (;;) {
                if (!SkipSpace()) return false;
                // With nothing open the value is complete, and only spaces and comments may follow
                // it: "1 2" is refused.
                if (open.empty()) return p_ == end_;
                if (p_ == end_) return false;
                const Open top = open.back();
                if (*p_ == ',') {
                    ++p_;
                    if (top.object) {
                        if (!SkipSpace() || !Member(*top.container, key, slot)) return false;
                    } else {
                        slot = &Element(*top.container);
                    }
                    // Leaves only the inner loop; the outer one then reads a value into the new
                    // slot.
                    break;
                }
                // The bracket must match the innermost container, so "[1}" is refused.
                if (*p_ != (top.object ? '}' : ']')) return false;
                ++p_;
                open.pop_back();
            }
        }
    }

private:
    // `"key":` at the cursor; `slot` becomes the member's value (a repeated key's last value wins).
    bool Member(Json& object, std::string& key, Json*& slot) {
        // String skips one character without looking at it, so the quote is checked first.
        if (p_ == end_ || *p_ != '"' || !String(key)) return false;
        if (!SkipSpace() || p_ == end_ || *p_ != ':') return false;
        ++p_;
        // Keys often arrive in order: the hint then spares the search. A repeated key keeps its
        // place and takes the new value.
        auto& members = object.get_ref<Json::object_t&>();
        slot = &members.emplace_hint(members.end(), key, nullptr)->second;
        return true;
    }

    // Appends a null for the caller to fill. The reference holds until the next append to the same
    // array.
    static Json& Element(Json& array) {
        auto& items = array.get_ref<Json::array_t&>();
        items.emplace_back();
        return items.back();
    }

    // Whitespace and comments. False on a comment the general parser would refuse.
    bool SkipSpace() {
        for (;;) {
            while (p_ != end_ && IsSpace(*p_)) ++p_;
            if (p_ == end_ || *p_ != '/') return true;
            if (end_ - p_ < 2) return false;
            if (p_[1] == '/') {
                p_ += 2;
                // A line comment ends at a line break, a NUL or the end of the text.
                while (p_ != end_ && *p_ != '\n' && *p_ != '\r' && *p_ != '\0') ++p_;
                if (p_ != end_) ++p_;
            } else if (p_[1] == '*') {
                p_ += 2;
                for (;;) {
                    // An unclosed block comment is refused, whereas a line comment may run to the
                    // end of the text.
                    if (p_ == end_ || *p_ == '\0') return false;
                    if (*p_ == '*' && p_ + 1 != end_ && p_[1] == '/') {
                        p_ += 2;
                        break;
                    }
                    ++p_;
                }
            } else {
                return false;
            }
        }
    }

    bool Scalar(Json& v) {
        const char c = *p_;
        if (c == '"') {
            // The value becomes an empty string first, so String can write straight into it
            // without a temporary.
            v = Json::string_t();
            return String(v.get_ref<Json::string_t&>());
        }
        if (c == '-' || IsDigit(c)) return Number(v);
        if (Word("true")) v = true;
        else if (Word("false")) v = false;
        else if (Word("null")) v = nullptr;
        else return false;
        return true;
    }

    // Moves the cursor only on a full match, which lets Scalar try the words in turn. It does not
    // look at what follows: in "truex" the x is refused by Read, which expects a separator there.
    bool Word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::memcmp(p_, w.data(), w.size()) != 0) return false;
        p_ += w.size();
        return true;
    }

    // A string at the cursor (on its opening quote) into `s`.
    bool String(std::string& s) {
        s.clear();
        ++p_;
        for (;;) {
            // Plain ASCII is gathered into a run and appended in one go; only quotes, backslashes,
            // control characters and non-ASCII bytes leave the fast loop.
            const char* run = p_;
            while (p_ != end_) {
                const auto u = static_cast<unsigned char>(*p_);
                if (u < 0x20 || u >= 0x80 || u == '"' || u == '\\') break;
                ++p_;
            }
            s.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            const auto u = static_cast<unsigned char>(*p_);
            if (u == '"') {
                ++p_;
                return true;
            }
            // JSON requires control characters in strings to be escaped, so a raw line break is
            // refused.
            if (u < 0x20) return false;
            if (u == '\\') {
                if (!Escape(s)) return false;
            } else if (!Utf8(s)) {
                return false;
            }
        }
    }

    // Starts on the backslash and appends the character it stands for.
    bool Escape(std::string& s) {
        if (end_ - p_ < 2) return false;
        const char e = p_[1];
        p_ += 2;
        switch (e) {
            case '"': s += '"'; return true;
            case '\\': s += '\\'; return true;
            case '/': s += '/'; return true;
            case 'b': s += '\b'; return true;
            case 'f': s += '\f'; return true;
            case 'n': s += '\n'; return true;
            case 'r': s += '\r'; return true;
            case 't': s += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        std::uint32_t cp = 0;
        if (!Hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each surrogate carries 10 bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(s, cp);
        return true;
    }

    // Shifts four hex digits into cp, which the caller must have set to 0. The cursor moves only
    // when all four are valid.
    bool Hex4(std::uint32_t& cp) {
        if (end_ - p_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            int h = HexValue(p_[i]);
            if (h < 0) return false;
            cp = (cp << 4) | static_cast<std::uint32_t>(h);
        }
        p_ += 4;
        return true;
    }

    // One well-formed UTF-8 sequence (no overlong forms, surrogates or values past U+10FFFF).
    bool Utf8(std::string& s) {
        const auto b0 = static_cast<unsigned char>(*p_);
        int more = 0;
        // Some lead bytes narrow this range: after E0 a lower byte would be an overlong form,
        // after ED a higher one a surrogate, and after F4 a higher one would pass U+10FFFF. Later
        // bytes use the full range.
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) more = 1;
        else if (b0 == 0xE0) more = 2, lo = 0xA0;
        else if (b0 >= 0xE1 && b0 <= 0xEC) more = 2;
        else if (b0 == 0xED) more = 2, hi = 0x9F;
        else if (b0 >= 0xEE && b0 <= 0xEF) more = 2;
        else if (b0 == 0xF0) more = 3, lo = 0x90;
        else if (b0 >= 0xF1 && b0 <= 0xF3) more = 3;
        else if (b0 == 0xF4) more = 3, hi = 0x8F;
        else return false;
        // The sequence needs more + 1 bytes, so having just as many left as more is already too
        // few.
        if (end_ - p_ <= more) return false;
        for (int i = 1; i <= more; ++i) {
            const auto b = static_cast<unsigned char>(p_[i]);
            if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return false;
        }
        s.append(p_, static_cast<std::size_t>(more + 1));
        p_ += more + 1;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?  Whole numbers are unsigned unless negative,
    // as the general parser has them; one that does not fit, and every fraction the C library
    // cannot read exactly as that parser does, is left to it.
    bool Number(Json& v) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        // Nothing may follow a leading zero but a fraction or exponent. In "01" the 1 is left over
        // and Read refuses it.
        if (*p_ == '0') {
            ++p_;
        } else if (IsDigit(*p_)) {
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        } else {
            return false;
        }
        const char* digitsEnd = p_;
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
            whole = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
            whole = false;
        }
        if (whole) {
            std::uint64_t magnitude = 0;
            for (const char* d = start + (negative ? 1 : 0); d != digitsEnd; ++d) {
                const auto digit = static_cast<std::uint64_t>(*d - '0');
                // Tests before multiplying, so the sum cannot wrap. 18446744073709551615 still
                // passes; with a final 6 it is refused.
                if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
                magnitude = magnitude * 10 + digit;
            }
            if (!negative) {
                v = static_cast<Json::number_unsigned_t>(magnitude);
                return true;
            }
            // The lowest int64 has no positive counterpart, so its magnitude 2^63 is handled apart
            // rather than negated.
            constexpr std::uint64_t kMinMagnitude = std::uint64_t(1) << 63;
            if (magnitude > kMinMagnitude) return false;
            v = magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                           : -static_cast<std::int64_t>(magnitude);
            return true;
        }
        if (ExactDecimal(start, p_, v)) return true;
        // strtod needs a terminating NUL, which the text view does not promise, so the number is
        // copied; 64 characters or more are refused.
        char buffer[64];
        const auto length = static_cast<std::size_t>(p_ - start);
        if (length >= sizeof buffer) return false;
        std::memcpy(buffer, start, length);
        buffer[length] = '\0';
        char* parsed = nullptr;
        errno = 0;
        const double d = std::strtod(buffer, &parsed);
        // Where the C locale uses another decimal mark, strtod stops at the point and the first
        // test refuses the number instead of cutting it short. ERANGE covers values too large or
        // too small.
        if (parsed != buffer + length || errno == ERANGE || !std::isfinite(d)) return false;
        v = d;
        return true;
    }

    // A decimal whose digits and power of ten are both exact in a double (at most 15
    // significant digits, a power within 22) is one correctly rounded multiplication or
    // division: the same double the C library reads, at a fraction of its cost. `at`..`end`
    // is a number already checked against the grammar.
    static bool ExactDecimal(const char* at, const char* end, Json& v) {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const bool negative = *at == '-';
        if (negative) ++at;
        std::uint64_t digits = 0;
        int significant = 0, power = 0;
        bool fraction = false;
        for (; at != end && *at != 'e' && *at != 'E'; ++at) {
            if (*at == '.') {
                fraction = true;
                continue;
            }
            // Leading zeros do not count, so 0.001 has one significant digit; trailing zeros do.
            if ((significant > 0 || *at != '0') && ++significant > 15) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
            // Each digit after the point lowers the power by one. "12.34e1" gives digits 1234 and
            // power -2 + 1 = -1, hence 1234 / 10 = 123.4.
            if (fraction) --power;
        }
        if (at != end) {
            ++at;  // the exponent
            const bool lower = *at == '-';
            if (*at == '+' || *at == '-') ++at;
            int exponent = 0;
            for (; at != end; ++at) {
                // Stops a long exponent before the int can overflow; anything that large fails the
                // range test below anyway.
                if (exponent > 1000) return false;
                exponent = exponent * 10 + (*at - '0');
            }
            power += lower ? -exponent : exponent;
        }
        if (power < -22 || power > 22) return false;
        const double d = static_cast<double>(digits);
        // Negative powers divide, because 0.1 and its like are not exact in binary while the
        // table's entries are. Multiplying by an inexact factor would round twice.
        const double value = power < 0 ? d / kPow10[-power] : d * kPow10[power];
        // The sign is applied last, so "-0.0" keeps its negative zero.
        v = negative ? -value : value;
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
};

}  // namespace

// On false, out may hold a partly built value, so it is meaningful only when the result is true.
bool QuickRead(std::string_view text, int maxDepth, nlohmann::json& out) { return Reader(text, maxDepth).Read(out); }

}  // namespace gulch::json
