/*
 * Maps a C++ field type to a ValueType, a descriptor whose callbacks let code holding only a void*
 * write, read or copy the field. The choice is made at compile time: a Codec specialisation
 * supplies Type(), ToJson, FromJson and Copy, and MakeSimple wraps the last three in type-erased
 * lambdas. Containers call their element's codec with the same context, so nested values recurse,
 * and a reader that returns false stops the readers around it. Descriptors are function-local
 * statics, built on first use and then shared by address.
 */
#pragma once
// Value types of declared fields: JSON conversion and copying for the
// built-in kinds, enums, lists, nested records and references.
#include "platform/core/math.h"
#include "platform/reflect/context.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

namespace gulch::reflect {

// The second parameter is the slot for enable_if_t, so one specialisation can cover a whole family
// such as integers or enums. A type that matches none stops the build, as the primary template has
// no body.
template <typename T, typename = void>
struct Codec;  // specialised below; Codec<T>::Type() describes T

template <typename T>
const ValueType* ValueTypeOf() {
    return &Codec<T>::Type();
}

// Detects a type whose static StaticType() can be called without arguments. When that expression
// is ill-formed, void_t makes the specialisation below drop out and the answer stays false.
template <typename T, typename = void>
struct IsDeclared : std::false_type {};
template <typename T>
struct IsDeclared<T, std::void_t<decltype(T::StaticType())>> : std::true_type {};

namespace detail {
// The callbacks cast the void* straight back to T, so a descriptor must only be used with the
// address of a T. The element and record members are left for the caller to set where the kind
// needs them.
template <typename T>
ValueType MakeSimple(const char* name, ValueType::Kind kind) {
    ValueType v;
    v.name = name;
    v.kind = kind;
    v.toJson = [](const void* p, WriteContext& c) { return Codec<T>::ToJson(*static_cast<const T*>(p), c); };
    v.fromJson = [](const Json& j, void* p, ReadContext& c) { return Codec<T>::FromJson(j, *static_cast<T*>(p), c); };
    v.copy = [](const void* s, void* d, CopyContext& c) { Codec<T>::Copy(*static_cast<const T*>(s), *static_cast<T*>(d), c); };
    return v;
}
bool ReadFloats(const Json& j, float* out, int n, ReadContext& c, const char* what);
}  // namespace detail
// A JSON number as a float, false when it lies outside float's range.
bool ReadFloat(const Json& j, float& out);
// A JSON number that is whole and within lo..hi.
bool ReadWhole(const Json& j, long long lo, long long hi, long long& out);

// Plain copy for values without references.
template <typename T>
struct PlainCopy {
    // The context goes unused, so a type that holds a Ref at some depth needs its own Copy: plain
    // assignment would keep the source's id without passing it through Remap.
    static void Copy(const T& s, T& d, CopyContext&) { d = s; }
};

template <>
struct Codec<bool> : PlainCopy<bool> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<bool>("bool", ValueType::Kind::Bool); return t; }
    static Json ToJson(bool v, WriteContext&) { return v; }
    static bool FromJson(const Json& j, bool& v, ReadContext& c) {
        if (!j.is_boolean()) return c.Fail("expected true or false, found " + std::string(j.type_name()));
        v = j.get<bool>();
        return true;
    }
};

// Bool keeps its own codec above. JSON integers are checked in the 64-bit type they are held in,
// while numbers in floating form go through ReadWhole, so 3.0 is accepted where 3.5 is not.
template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<T>("integer", ValueType::Kind::Integer); return t; }
    static Json ToJson(T v, WriteContext&) { return v; }
    static bool FromJson(const Json& j, T& v, ReadContext& c) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            // Range-check before narrowing: the JSON library would wrap silently.
            if (j.is_number_unsigned()) {
                // With T as uint8_t, 255 passes and 256 fails. Comparing as uint64_t also lets a
                // uint64_t field use its full range, beyond what int64_t can hold.
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return c.Fail("integer out of range");
                v = static_cast<T>(u);
                return true;
            }
            auto s = j.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    s > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return c.Fail("integer out of range");
            } else {
                // The sign is tested first: cast to unsigned, -1 would become 2^64 - 1, which a
                // uint64_t field would let through.
                if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return c.Fail("integer out of range");
            }
            v = static_cast<T>(s);
            return true;
        }
        if (j.is_number_float()) {
            constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
            // ReadWhole works in long long, so the upper bound is capped there: hi is 65535 for
            // uint16_t but 2^63 - 1 for uint64_t.
            constexpr long long hi = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) >
                                             static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
                                         ? std::numeric_limits<long long>::max()
                                         : static_cast<long long>(std::numeric_limits<T>::max());
            long long whole = 0;
            if (ReadWhole(j, lo, hi, whole)) {
                v = static_cast<T>(whole);
                return true;
            }
        }
        return c.Fail("expected a whole number, found " + j.dump());
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<T>("number", ValueType::Kind::Float); return t; }
    static Json ToJson(T v, WriteContext&) {
        // JSON has no numeral for NaN or infinity, so they are written as strings, the same three
        // that FromJson recognises.
        if (std::isnan(v)) return "NaN";
        if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
        return v;
    }
    static bool FromJson(const Json& j, T& v, ReadContext& c) {
        if (j.is_number()) {
            // A float field is range-checked, so 1e39, above float's limit of about 3.4e38, is
            // refused. Other floating types take the JSON library's conversion directly.
            if constexpr (std::is_same_v<T, float>) {
                if (!ReadFloat(j, v)) return c.Fail("number out of range: " + j.dump());
            } else {
                v = j.get<T>();
            }
            return true;
        }
        if (j.is_string()) {
            auto s = j.get<std::string>();
            if (s == "Infinity") { v = std::numeric_limits<T>::infinity(); return true; }
            if (s == "-Infinity") { v = -std::numeric_limits<T>::infinity(); return true; }
            if (s == "NaN") { v = std::numeric_limits<T>::quiet_NaN(); return true; }
        }
        return c.Fail("expected a number, found " + j.dump());
    }
};

template <>
struct Codec<std::string> : PlainCopy<std::string> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<std::string>("text", ValueType::Kind::Text); return t; }
    static Json ToJson(const std::string& v, WriteContext&) { return v; }
    static bool FromJson(const Json& j, std::string& v, ReadContext& c) {
        if (!j.is_string()) return c.Fail("expected a text, found " + std::string(j.type_name()));
        v = j.get<std::string>();
        return true;
    }
};

// N is both the number of components taken from v[i] and the exact length the JSON array must
// have.
template <int N, typename V>
struct VecCodec : PlainCopy<V> {
    static Json ToJson(const V& v, WriteContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static bool FromJson(const Json& j, V& v, ReadContext& c) {
        // Four slots cover the largest N used here. Reading into f first keeps v unchanged when a
        // later component is bad: [1, "a", 3] leaves the old vector whole.
        float f[4];
        if (!detail::ReadFloats(j, f, N, c, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]")) return false;
        for (int i = 0; i < N; ++i) v[i] = f[i];
        return true;
    }
};
template <>
struct Codec<Vec2> : VecCodec<2, Vec2> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<Vec2>("vector2", ValueType::Kind::Vector); return t; }
};
template <>
struct Codec<Vec3> : VecCodec<3, Vec3> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<Vec3>("vector3", ValueType::Kind::Vector); return t; }
};
template <>
struct Codec<Vec4> : VecCodec<4, Vec4> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<Vec4>("vector4", ValueType::Kind::Vector); return t; }
};

// Rotations are written as Euler angles in degrees [x, y, z]; [x, y, z, w] is read as a quaternion.
template <>
struct Codec<Quat> : PlainCopy<Quat> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<Quat>("rotation", ValueType::Kind::Vector); return t; }
    static Json ToJson(const Quat& q, WriteContext&);
    static bool FromJson(const Json& j, Quat& q, ReadContext& c);
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> : PlainCopy<Color> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<Color>("colour", ValueType::Kind::Color); return t; }
    static Json ToJson(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static bool FromJson(const Json& j, Color& v, ReadContext& c);
};
// 8-bit colours: [r, g, b, a] in 0..255, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color32> : PlainCopy<Color32> {
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<Color32>("colour32", ValueType::Kind::Color); return t; }
    static Json ToJson(const Color32& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static bool FromJson(const Json& j, Color32& v, ReadContext& c);
};

// Enum names, optional: specialise EnumNames<E> with a static `names` array
// (index = value) so scene files may write names; JSON records use numbers.
template <typename E>
struct EnumNames {
    // With this empty default, text is refused for the enum and a number is limited only by the
    // underlying type.
    static constexpr std::array<const char*, 0> names{};
};

// Reads a name or a number but writes the number. With names {"idle", "run", "jump"}, both "run"
// and 1 give the value 1, and 3 is refused.
template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
    using U = std::underlying_type_t<E>;
    static const ValueType& Type() { static ValueType t = detail::MakeSimple<E>("enum", ValueType::Kind::Enum); return t; }
    static Json ToJson(E v, WriteContext&) { return static_cast<std::int64_t>(v); }
    static bool FromJson(const Json& j, E& v, ReadContext& c) {
        if (j.is_string()) {
            auto s = j.get<std::string>();
            const auto& names = EnumNames<E>::names;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (s == names[i]) {
                    v = static_cast<E>(i);
                    return true;
                }
            return c.Fail("unknown enumeration value \"" + s + "\"");
        }
        U u{};
        // The integer codec refuses what U cannot hold, so the later cast from u to E loses
        // nothing.
        if (!Codec<U>::FromJson(j, u, c)) return false;
        // A named enumeration indexes tables by value: refuse numbers it has no name for.
        if (!EnumNames<E>::names.empty() && (static_cast<std::int64_t>(u) < 0 ||
                                             static_cast<std::uint64_t>(u) >= EnumNames<E>::names.size()))
            return c.Fail("enumeration value " + std::to_string(static_cast<std::int64_t>(u)) + " out of range 0.." +
                          std::to_string(EnumNames<E>::names.size() - 1));
        v = static_cast<E>(u);
        return true;
    }
};

// Reads into a fresh vector and puts it in place only on success, so a bad element leaves the old
// list as it was. An empty JSON array is valid and empties v.
template <typename T>
struct Codec<std::vector<T>> {
    static const ValueType& Type() {
        static ValueType t = [] {
            ValueType v = detail::MakeSimple<std::vector<T>>("list", ValueType::Kind::List);
            v.element = ValueTypeOf<T>();
            return v;
        }();
        return t;
    }
    static Json ToJson(const std::vector<T>& v, WriteContext& c) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::ToJson(e, c));
        return a;
    }
    static bool FromJson(const Json& j, std::vector<T>& v, ReadContext& c) {
        if (!j.is_array()) return c.Fail("expected a list, found " + std::string(j.type_name()));
        // Sized once up front, so elements do not relocate while they are read and may already
        // have handed out their addresses.
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(c, "[" + std::to_string(i) + "]");
            if constexpr (std::is_same_v<T, bool>) {
                // std::vector<bool> hands out proxies, not bool&.
                bool b = false;
                if (!Codec<bool>::FromJson(j[i], b, c)) return false;
                out[i] = b;
            } else if (!Codec<T>::FromJson(j[i], out[i], c)) {
                return false;
            }
        }
        // Moving keeps the element storage, where deferred references point.
        v = std::move(out);
        return true;
    }
    // Goes element by element so that references inside nested values reach the CopyContext. A
    // bool list has none and is assigned whole. Surplus elements of d are dropped by resize.
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyContext& c) {
        if constexpr (std::is_same_v<T, bool>) {
            d = s;
        } else {
            d.resize(s.size());
            for (std::size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(s[i], d[i], c);
        }
    }
};

// The length is part of the type, so it must match exactly: an array of 3 refuses two or four
// items. Elements are read in place, so a failure at index 2 leaves 0 and 1 already replaced.
template <typename T, std::size_t N>
struct Codec<std::array<T, N>> {
    static const ValueType& Type() {
        static ValueType t = [] {
            ValueType v = detail::MakeSimple<std::array<T, N>>("list", ValueType::Kind::List);
            v.element = ValueTypeOf<T>();
            return v;
        }();
        return t;
    }
    static Json ToJson(const std::array<T, N>& v, WriteContext& c) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::ToJson(e, c));
        return a;
    }
    static bool FromJson(const Json& j, std::array<T, N>& v, ReadContext& c) {
        if (!j.is_array() || j.size() != N) return c.Fail("expected a list of " + std::to_string(N));
        for (std::size_t i = 0; i < N; ++i) {
            ReadContext::Scope s(c, "[" + std::to_string(i) + "]");
            if (!Codec<T>::FromJson(j[i], v[i], c)) return false;
        }
        return true;
    }
    static void Copy(const std::array<T, N>& s, std::array<T, N>& d, CopyContext& c) {
        for (std::size_t i = 0; i < N; ++i) Codec<T>::Copy(s[i], d[i], c);
    }
};

template <typename T>
struct Codec<std::map<std::string, T>> {
    static const ValueType& Type() {
        static ValueType t = [] {
            ValueType v = detail::MakeSimple<std::map<std::string, T>>("map", ValueType::Kind::Other);
            v.element = ValueTypeOf<T>();
            return v;
        }();
        return t;
    }
    static Json ToJson(const std::map<std::string, T>& v, WriteContext& c) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = Codec<T>::ToJson(e, c);
        return o;
    }
    static bool FromJson(const Json& j, std::map<std::string, T>& v, ReadContext& c) {
        if (!j.is_object()) return c.Fail("expected an object");
        // Old entries go first, so keys that the JSON lacks do not survive. A failure later on
        // leaves the map with what was read so far.
        v.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope s(c, "." + it.key());
            // Indexing inserts a default value, which is then filled in place. Map nodes stay put
            // when further keys arrive, so a Ref inside one keeps its address for deferred
            // resolution.
            if (!Codec<T>::FromJson(it.value(), v[it.key()], c)) return false;
        }
        return true;
    }
    static void Copy(const std::map<std::string, T>& s, std::map<std::string, T>& d, CopyContext& c) {
        // Cleared so that d ends with exactly the keys of s, each value starting from a default
        // for the element codec to fill.
        d.clear();
        for (const auto& [k, e] : s) Codec<T>::Copy(e, d[k], c);
    }
};

// Nested records: declared plain types (GULCH_RECORD) held by value.
template <typename T>
struct Codec<T, std::enable_if_t<IsDeclared<T>::value && !std::is_base_of_v<Object, T>>> {
    // Types derived from Object do not match this codec; a field reaches those through Ref. The
    // type's own declaration, returned by StaticType(), drives the three conversions below.
    static const ValueType& Type() {
        static ValueType t = [] {
            ValueType v = detail::MakeSimple<T>("record", ValueType::Kind::Record);
            v.record = &T::StaticType();
            v.name = T::StaticType().Name();
            return v;
        }();
        return t;
    }
    static Json ToJson(const T& v, WriteContext& c) { return RecordToJson(T::StaticType(), &v, c); }
    // Passes on the context's strict setting, so nesting a record does not change how it is read.
    static bool FromJson(const Json& j, T& v, ReadContext& c) { return RecordFromJson(T::StaticType(), j, &v, c, c.strict); }
    static void Copy(const T& s, T& d, CopyContext& c) { CopyRecord(T::StaticType(), &s, &d, c); }
};

// References to objects: written by path or asset name, remapped in copies.
template <typename T>
struct Codec<Ref<T>> {
    static const ValueType& Type() {
        // Described after it exists: types that refer to each other (a
        // resource's store, the store's resources) meet it half-made while
        // their own descriptions run, and it is complete once they return.
        static ValueType t = detail::MakeSimple<Ref<T>>("reference", ValueType::Kind::Ref);
        // Set before StaticType() is called, so a nested call for the same Ref<T> skips the block
        // and returns t at once instead of recursing without end. Such a caller may keep t's
        // address but cannot rely on record or name yet.
        static bool described = false;
        if (!described) {
            described = true;
            t.record = &T::StaticType();
            t.name = "reference to " + T::StaticType().Name();
        }
        return t;
    }
    static Json ToJson(const Ref<T>& v, WriteContext& c) { return c.WriteRef(v.Get()); }
    // The old target is dropped before reading, so a reference that fails or waits for later
    // resolution does not go on naming it. The Ref must stay at its address until the id is
    // filled.
    static bool FromJson(const Json& j, Ref<T>& v, ReadContext& c) {
        // The reader may fill the id later (deferred resolution): hand it the Ref's own storage.
        v.Reset();
        return c.ReadRef(j, T::StaticType(), v.MutableId());
    }
    // Stores the id that Remap gives for the source's id; the referenced object itself is not
    // copied here.
    static void Copy(const Ref<T>& s, Ref<T>& d, CopyContext& c) { d.AssignId(c.Remap(s.Id())); }
};

}  // namespace gulch::reflect
