/*
 * Describes the shared variables and references to reflection, and converts colours between float
 * and 8-bit channels. The other references take their reads and writes from BaseReference;
 * ColorReference has its own because its variable stores bytes while its callers use floats. A
 * colour written through a variable therefore reads back rounded to the nearest 255th.
 */
#include "frame/variables.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(FloatVariable) { t.Field("value", &FloatVariable::value); }
GULCH_DEFINE(IntVariable) { t.Field("value", &IntVariable::value); }
GULCH_DEFINE(StringVariable) { t.Field("value", &StringVariable::value); }
GULCH_DEFINE(Vector2Variable) { t.Field("value", &Vector2Variable::value); }
GULCH_DEFINE(Vector3Variable) { t.Field("value", &Vector3Variable::value); }
GULCH_DEFINE(ColorVariable) { t.Field("value", &ColorVariable::value); }

// Expects a builder named t in scope. The last line has no semicolon, so the place of use supplies
// it.
#define GULCH_REFERENCE_FIELDS(R_)                     \
    t.Field("useConstant", &R_::useConstant);          \
    t.Field("constantValue", &R_::constantValue);      \
    t.Field("variable", &R_::variable)

GULCH_DEFINE(FloatReference) { GULCH_REFERENCE_FIELDS(FloatReference); }
GULCH_DEFINE(IntReference) { GULCH_REFERENCE_FIELDS(IntReference); }
GULCH_DEFINE(StringReference) { GULCH_REFERENCE_FIELDS(StringReference); }
GULCH_DEFINE(Vector2Reference) { GULCH_REFERENCE_FIELDS(Vector2Reference); }
GULCH_DEFINE(Vector3Reference) { GULCH_REFERENCE_FIELDS(Vector3Reference); }
GULCH_DEFINE(ColorReference) { GULCH_REFERENCE_FIELDS(ColorReference); }

#undef GULCH_REFERENCE_FIELDS

namespace {
// Out-of-range channels saturate: 1.2 gives 255 and -0.1 gives 0. For 0.25, 63.75 rounds to 64,
// which reads back as about 0.251.
std::uint8_t ToByte(float channel) {
    // NaN passes through clamp, and converting it to a byte is undefined: it stores as 0.
    if (std::isnan(channel)) return 0;
    // rint rounds halves to even under the default rounding mode: 0.5 * 255 = 127.5 -> 128.
    return static_cast<std::uint8_t>(std::rint(std::clamp(channel, 0.f, 1.f) * 255.f));
}
}  // namespace

Color ColorReference::Value() const {
    if (useConstant) return constantValue;
    if (const ColorVariable* v = variable.Get())
        return {v->value.r / 255.f, v->value.g / 255.f, v->value.b / 255.f, v->value.a / 255.f};
    log::Error("A ColorReference reads its variable but none is set");
    return Color{};
}

// A constant is stored as given, so channels above 1 survive there but not in a variable.
void ColorReference::SetValue(const Color& value) {
    if (useConstant) {
        constantValue = value;
    } else if (ColorVariable* v = variable.Get()) {
        v->value = {ToByte(value.r), ToByte(value.g), ToByte(value.b), ToByte(value.a)};
    } else {
        log::Error("A ColorReference writes its variable but none is set");
    }
}

}  // namespace gulch
