#pragma once
// A direct reader for well-formed JSON text (with `//` and `/* */` comments): it builds the
// value without the general parser's per-character bookkeeping, which made reading the town's
// scene a quarter of a start. It only ever vouches for text it is sure of: on anything else (a
// fault, an exotic number, nesting past the limit) it gives up and json::Parse runs the general
// parser, which accepts and refuses exactly as before and words the message.
#include <nlohmann/json.hpp>

#include <string_view>

namespace gulch::json {

// True with the value in `out` when `text` is one well-formed value holding no bracket deeper
// than `maxDepth`; false (and `out` in an unspecified state) when the general parser must decide.
bool QuickRead(std::string_view text, int maxDepth, nlohmann::json& out);

}  // namespace gulch::json
