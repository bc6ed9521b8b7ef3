#pragma once
// The one way JSON text is read anywhere in the engine: scene files, records,
// preferences, animator controllers and scenario values all parse here.
//
// The nesting limit is enforced by the parser itself, on the tokens it reads,
// so comments, strings and escapes cannot hide a bracket from the guard (a
// separate pre-scan would have to agree with the parser on every corner of the
// comment syntax). Building the value is iterative; only copying and printing
// a value recurse, and the limit keeps those shallow.
//
// Numbers the parser cannot hold (1e400) are refused like syntax errors.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace gulch::json {

struct Limits {
    std::size_t maxBytes = 8u << 20;  // [Limit: > 0] [Units: bytes]
    int maxDepth = 64;                // [Limit: >= 1] brackets open at once
};

struct Failure {
    std::size_t byte = 0;  // offset of the offending character in the text
    std::string what;      // "nesting deeper than 64 levels", "syntax error while parsing ..."
};

// Parses `text` (with `//` and `/* */` comments) into `out`. On failure `out`
// is untouched and `failure` says where and why. Never throws.
bool Parse(std::string_view text, const Limits& limits, nlohmann::json& out, Failure& failure);

// "line:column" (both 1-based) of a byte offset, for messages.
std::string LineColumn(std::string_view text, std::size_t byte);

// A JSON number as a float when it is finite and within float's range; false
// otherwise (a double like 1e300 would be undefined behaviour to narrow).
bool ToFloat(const nlohmann::json& j, float& out);

// A JSON whole number as an int within [lo, hi]; false for fractions, other
// types and values outside the range (no silent wrap of 2^32 + 3 to 3).
bool ToInt(const nlohmann::json& j, long long lo, long long hi, long long& out);

// A whole text as a finite float ("2.5", "-1e3"); false for anything else, leading or trailing
// spaces, "inf" and "nan" included. (std::from_chars for floats is missing from some standard
// libraries, the Android NDK's among them.)
bool ParseFloatText(std::string_view text, float& out);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF),
// as JSON strings must be.
bool IsValidUtf8(std::string_view text);

// Whether every number in the value is finite: JSON cannot carry NaN or the
// infinities, and the writer would turn them into null.
bool AllFinite(const nlohmann::json& value);

}  // namespace gulch::json
