/*
 * Turns JSON into rotations and colours, and holds the number-reading helpers that the header's
 * templates share. A reader picks a branch by the JSON's shape, fills a local buffer, and assigns
 * the target only once that buffer is complete, so a failed read leaves the old value in place.
 */
#include "platform/reflect/codec.h"

#include "platform/core/json_text.h"

#include <cstdio>

namespace gulch::reflect {
bool ReadFloat(const Json& j, float& out) { return json::ToFloat(j, out); }
bool ReadWhole(const Json& j, long long lo, long long hi, long long& out) { return json::ToInt(j, lo, hi, out); }

namespace detail {
// out needs room for n floats. A failure partway leaves the earlier ones written, so callers pass
// a scratch buffer and not the target itself.
bool ReadFloats(const Json& j, float* out, int n, ReadContext& c, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        return c.Fail(std::string("expected ") + what + ", found " + j.dump());
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return c.Fail(std::string("expected ") + what + ", found " + j.dump());
        if (!json::ToFloat(j[i], out[i])) return c.Fail("number out of range: " + j[i].dump());
    }
    return true;
}

// Alpha starts at 255 and is overwritten only by the nine-character form. "#FF8000" has 7
// characters, so i runs 0..2 and gives 255, 128, 0 with alpha 255.
static bool ParseHex(const std::string& s, unsigned char rgba[4]) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    rgba[3] = 255;
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        unsigned v = 0;
        if (std::sscanf(s.c_str() + 1 + i * 2, "%2x", &v) != 1) return false;
        rgba[i] = static_cast<unsigned char>(v);
    }
    return true;
}
}  // namespace detail

Json Codec<Quat>::ToJson(const Quat& q, WriteContext&) {
    Vec3 e = EulerFromQuat(q);
    return Json::array({e.x, e.y, e.z});
}

bool Codec<Quat>::FromJson(const Json& j, Quat& q, ReadContext& c) {
    float f[4];
    if (j.is_array() && j.size() == 4) {
        if (!detail::ReadFloats(j, f, 4, c, "[x, y, z, w]")) return false;
        // The array holds w last but the constructor takes it first: [0, 0, 0, 2] becomes Quat(2,
        // 0, 0, 0), normalised to the identity.
        q = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
        return true;
    }
    if (!detail::ReadFloats(j, f, 3, c, "Euler angles [x, y, z] in degrees")) return false;
    q = QuatFromEuler({f[0], f[1], f[2]});
    return true;
}

bool Codec<Color>::FromJson(const Json& j, Color& v, ReadContext& c) {
    if (j.is_string()) {
        unsigned char rgba[4];
        if (!detail::ParseHex(j.get<std::string>(), rgba)) return c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Only the hex form is scaled: 128 becomes about 0.502, while array channels are taken as
        // written.
        v = {rgba[0] / 255.f, rgba[1] / 255.f, rgba[2] / 255.f, rgba[3] / 255.f};
        return true;
    }
    float f[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 3) {
        if (!detail::ReadFloats(j, f, 3, c, "[r, g, b]")) return false;
    } else if (!detail::ReadFloats(j, f, 4, c, "[r, g, b, a]")) {
        return false;
    }
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

bool Codec<Color32>::FromJson(const Json& j, Color32& v, ReadContext& c) {
    if (j.is_string()) {
        unsigned char rgba[4];
        if (!detail::ParseHex(j.get<std::string>(), rgba)) return c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        v = {rgba[0], rgba[1], rgba[2], rgba[3]};
        return true;
    }
    float f[4] = {0, 0, 0, 255};
    if (j.is_array() && j.size() == 3) {
        if (!detail::ReadFloats(j, f, 3, c, "[r, g, b]")) return false;
    } else if (!detail::ReadFloats(j, f, 4, c, "[r, g, b, a]")) {
        return false;
    }
    // Checked before the cast, since converting a float outside a byte's range is undefined. The
    // cast then drops any fraction, 127.9 giving 127.
    for (float x : f)
        if (x < 0 || x > 255) return c.Fail("colour channels must be 0..255");
    v = {static_cast<std::uint8_t>(f[0]), static_cast<std::uint8_t>(f[1]), static_cast<std::uint8_t>(f[2]),
         static_cast<std::uint8_t>(f[3])};
    return true;
}

}  // namespace gulch::reflect
