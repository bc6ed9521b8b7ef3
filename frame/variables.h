#pragma once
// Shared variables: assets holding one value that every holder of the asset
// sees. References: records embedded in behaviours that read either a constant
// typed into the behaviour or a shared variable.
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/scene/asset.h"

#include <string>

namespace gulch {

class FloatVariable : public Asset {
    GULCH_OBJECT(FloatVariable, Asset)
public:
    float value = 0.f;
};

class IntVariable : public Asset {
    GULCH_OBJECT(IntVariable, Asset)
public:
    int value = 0;
};

class StringVariable : public Asset {
    GULCH_OBJECT(StringVariable, Asset)
public:
    std::string value;
};

class Vector2Variable : public Asset {
    GULCH_OBJECT(Vector2Variable, Asset)
public:
    Vec2 value{0.f};
};

class Vector3Variable : public Asset {
    GULCH_OBJECT(Vector3Variable, Asset)
public:
    Vec3 value{0.f};
};

class ColorVariable : public Asset {
    GULCH_OBJECT(ColorVariable, Asset)
public:
    Color32 value{255, 255, 255, 255};
};

// A constant or a shared variable. Reading or writing with useConstant off and
// no variable is a scene set-up error: logged, the read gives V{}.
template <typename V, typename Var>
struct BaseReference {
    bool useConstant = true;
    V constantValue{};
    Ref<Var> variable;

    // constantValue if useConstant, else the variable's value.
    V Value() const {
        if (useConstant) return constantValue;
        if (const Var* v = variable.Get()) return v->value;
        ReportMissing();
        return V{};
    }
    // Stores into constantValue if useConstant, else into the variable (every holder sees it).
    void SetValue(const V& value) {
        if (useConstant) {
            constantValue = value;
        } else if (Var* v = variable.Get()) {
            v->value = value;
        } else {
            ReportMissing();
        }
    }

private:
    static void ReportMissing() { log::Error("A reference to a {} uses its variable, but none is set", Var::StaticType().Name()); }
};

struct FloatReference : BaseReference<float, FloatVariable> {
    GULCH_RECORD(FloatReference)
};
struct IntReference : BaseReference<int, IntVariable> {
    GULCH_RECORD(IntReference)
};
struct StringReference : BaseReference<std::string, StringVariable> {
    GULCH_RECORD(StringReference)
};
struct Vector2Reference : BaseReference<Vec2, Vector2Variable> {
    GULCH_RECORD(Vector2Reference)
};
struct Vector3Reference : BaseReference<Vec3, Vector3Variable> {
    GULCH_RECORD(Vector3Reference)
};

// A float colour over an 8-bit variable: reads divide each channel by 255;
// writes clamp to 0..1, scale by 255 and round (halves to the even neighbour).
struct ColorReference {
    GULCH_RECORD(ColorReference)
    bool useConstant = true;
    Color constantValue{0, 0, 0, 0};
    Ref<ColorVariable> variable;

    Color Value() const;
    void SetValue(const Color& value);
};

}  // namespace gulch
