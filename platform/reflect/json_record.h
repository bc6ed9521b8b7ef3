#pragma once
// The JSON serializer of declared records: public fields by name, lists,
// nested records and enums as numbers, as the save store writes them.
//
//   struct CountData { GULCH_RECORD(CountData) std::string FileName; int TotalCount = 0; };
//   Json j = reflect::ToJson(data);           // {"FileName": "...", "TotalCount": 3}
//   reflect::FromJson(j, data);               // unknown fields are skipped
#include "platform/reflect/codec.h"

#include <string>

namespace gulch::reflect {

template <typename T>
Json ToJson(const T& record) {
    WriteContext ctx;
    return Codec<T>::ToJson(record, ctx);
}

// Reads what `json` holds into `record`; fields it lacks keep their values.
// False (with the JSON path and reason in `error`) when a value has the wrong type.
template <typename T>
bool FromJson(const Json& json, T& record, std::string* error = nullptr) {
    ReadContext ctx;
    ctx.strict = false;
    bool ok = Codec<T>::FromJson(json, record, ctx);
    if (!ok && error) *error = ctx.error;
    return ok;
}

}  // namespace gulch::reflect
