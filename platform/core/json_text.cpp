/*
 * Turns JSON text into a value, and converts or checks single values and raw text. Parse offers
 * the text to QuickRead first; if that declines, the library's event parser pulls characters
 * through TrackedChars and reports tokens to BoundedBuilder, which assembles the tree. Iterator
 * and builder share one pointer to the read position, so a bracket that breaks the depth limit can
 * be located. The tree grows in a local and is moved to the caller on success. The other functions
 * keep no state between calls.
 */
#include "platform/core/json_text.h"

#include "platform/core/json_quick_read.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace gulch::json {
namespace {

using Json = nlohmann::json;

// A character iterator that records how far the parser has read, so an event
// without a position of its own (an opening bracket) can still be located.
struct TrackedChars {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    // Points at a variable owned by Parse, not at a copy, because the parser copies iterators and
    // each copy must report to the same place.
    const char** furthest = nullptr;

    reference operator*() const { return *at; }
    TrackedChars& operator++() {
        ++at;
        *furthest = at;
        return *this;
    }
    TrackedChars operator++(int) {
        TrackedChars before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedChars& o) const { return at == o.at; }
    bool operator!=(const TrackedChars& o) const { return at != o.at; }
};

// Builds the value from parser events, as the library's own builder does, and
// stops the parse at the first bracket past the depth limit.
class BoundedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    BoundedBuilder(Json& root, int maxDepth, const char* begin, const char** furthest)
        : root_(root), maxDepth_(maxDepth), begin_(begin), furthest_(furthest) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Put(v) != nullptr; }
    bool string(string_t& v) { return Put(std::move(v)) != nullptr; }
    bool binary(binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }

    bool start_object(std::size_t) { return Open(Json::object()); }
    // The slot made here is filled by the next value event. A repeated key yields the existing
    // slot, so the last value wins: {"a":1,"a":2} ends with a = 2.
    bool key(string_t& k) {
        member_ = &(*open_.back())[k];
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        // The parser counts characters read, including the bad one, so the zero-based offset is
        // one less; position 0 stays 0 instead of wrapping.
        failure_.byte = position > 0 ? position - 1 : 0;
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> "parse error ..."
        if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string::npos)
            what.erase(0, close + 2);
        failure_.what = std::move(what);
        return false;
    }

    const Failure& GetFailure() const { return failure_; }

private:
    // Stores a value where the grammar currently expects one: the root, the end of the innermost
    // open array, or the member named by the last key. The returned address is not null, so the
    // scalar events above let the parse go on.
    template <typename V>
    Json* Put(V&& v) {
        if (open_.empty()) {
            // Parentheses matter here: braces could select the library's initializer-list
            // constructor and wrap the value in an array.
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.emplace_back(std::forward<V>(v));
            return &parent.back();
        }
        *member_ = Json(std::forward<V>(v));
        return member_;
    }
    bool Open(Json&& empty) {
        // Tested before the new bracket is stored, so exactly maxDepth_ may be open. With a limit
        // of 1, the text "[[" has one open at the second bracket and two characters read, giving
        // failure byte 1.
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            std::size_t read = static_cast<std::size_t>(*furthest_ - begin_);
            failure_.byte = read > 0 ? read - 1 : 0;
            failure_.what = "nesting deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        open_.push_back(Put(std::move(empty)));
        return true;
    }

    Json& root_;
    int maxDepth_;
    const char* begin_;
    const char** furthest_;
    // Path from the root to the innermost open container. The pointers stay valid because only the
    // last one gains elements; an outer array cannot reallocate while a child is open.
    std::vector<Json*> open_;
    Json* member_ = nullptr;
    Failure failure_;
};

}  // namespace

// The size check comes before any parsing, and its failure reports byte 0 since no single
// character is at fault.
bool Parse(std::string_view text, const Limits& limits, nlohmann::json& out, Failure& failure) {
    if (text.size() > limits.maxBytes) {
        failure = {0, std::to_string(text.size()) + " bytes is over the limit of " + std::to_string(limits.maxBytes)};
        return false;
    }
    const char* begin = text.data();
    const char* furthest = begin;
    TrackedChars first{begin, &furthest}, last{begin + text.size(), &furthest};
    Json value;
    // Holds a reference to value, so value must outlive the builder and be reset by assignment, as
    // below, not replaced by another object.
    BoundedBuilder builder(value, limits.maxDepth, begin, &furthest);
    bool ok = false;
    try {
        // Well-formed text (every start's scene) takes the direct reader; the rest, faults
        // included, the general parser, which decides and words the message.
        if (QuickRead(text, limits.maxDepth, value)) {
            out = std::move(value);
            return true;
        }
        // QuickRead may have left a partial tree behind; the general parser has to start from an
        // empty value.
        value = Json();
        ok = Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, /*strict=*/true,
                             /*ignore_comments=*/true);
    } catch (const std::bad_alloc&) {
        failure = {0, "out of memory while parsing"};
        return false;
    } catch (const std::exception& e) {
        failure = {0, e.what()};
        return false;
    }
    if (!ok) {
        failure = builder.GetFailure();
        // Covers a refusal that left no message, so a caller can print the failure as it is.
        if (failure.what.empty()) failure.what = "not valid JSON";
        return false;
    }
    out = std::move(value);
    return true;
}

// Columns count bytes, not displayed characters, and an offset past the end stops at the end. For
// "a\nbc", byte 3 passes one newline and one more byte, giving "2:2".
std::string LineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Large integers round to the nearest float, so 16777217 becomes 16777216. On refusal out keeps
// its old value.
bool ToFloat(const nlohmann::json& j, float& out) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        out = j.get<float>();  // every 64-bit integer is inside float's range
        return true;
    }
    if (!j.is_number_float()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool ToInt(const nlohmann::json& j, long long lo, long long hi, long long& out) {
    // Must precede the signed branch: the library's is_number_integer is also true for unsigned
    // values, and reading 2^63 as signed would wrap it negative.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        // A negative hi is ruled out first because its cast to unsigned would become a huge bound
        // and let everything through.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return false;
        if (static_cast<long long>(u) < lo) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto s = j.get<std::int64_t>();
        if (s < lo || s > hi) return false;
        out = s;
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Accepts 3.0 as 3 and refuses 3.5. The 9.0e18 bound lies below 2^63, about 9.22e18, so
        // the cast that follows cannot overflow.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.0e18 || d < static_cast<double>(lo) ||
            d > static_cast<double>(hi))
            return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

bool ParseFloatText(std::string_view text, float& out) {
    if (text.empty() || text.size() > 64) return false;
    const char first = text.front();
    if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9'))) return false;
    // Restricts the alphabet because strtod by itself would also take leading spaces, "inf", "nan"
    // and hexadecimal.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    // The end test catches text made of allowed characters that is not one number: "1-2" stops
    // after the 1.
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(v) ||
        std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(v);
    return true;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        // min is the smallest code point that needs this length. C3 A9 starts with cp = 3 and
        // becomes 3 * 64 + 41 = 233, above 0x80; C0 80 gives 0 and is refused as overlong.
        unsigned cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        // Refuses a sequence cut off by the end of the text before its continuation bytes are
        // read.
        if (i + static_cast<std::size_t>(len) > text.size()) return false;
        for (int k = 1; k < len; ++k) {
            auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

bool AllFinite(const nlohmann::json& value) {
    // An explicit stack replaces recursion, so deep nesting uses heap, not call stack. It holds
    // pointers into value, which must not change during the walk.
    std::vector<const Json*> todo{&value};
    while (!todo.empty()) {
        const Json* v = todo.back();
        todo.pop_back();
        if (v->is_number_float() && !std::isfinite(v->get<double>())) return false;
        if (v->is_structured())
            for (const Json& child : *v) todo.push_back(&child);
    }
    return true;
}

}  // namespace gulch::json
