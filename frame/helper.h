#pragma once
// Helper: number abbreviation for on-screen counts, random numbers and points,
// the cache of wait objects for frame routines, the cached main camera,
// nearest-object search, network reachability and a few text and log helpers.
// Its only state: the suffix table, the camera cache and the wait cache
// (main thread only, unguarded).
#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene_object.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gulch {

class Helper {
public:
    // "K", "M", "B", "T": thousands, millions, billions, trillions.
    static constexpr std::array<std::string_view, 4> shortNames{"K", "M", "B", "T"};

    // Short form of a count: whole numbers below 10,000 ("9999", "-20000"), then
    // at least two digits and a suffix ("10K", "01M", "123M", "10000T").
    static std::string Abbreviate(double value);
    static void Abbreviate(double value, std::string& result);

    // (values[0], values[1], values[2]); fewer than 3 values is logged and gives zero.
    static Vec3 FromFloatToVector3(std::span<const float> values);
    static void FromFloatToVector3(std::span<const float> values, Vec3& result);
    // {x, y, z}.
    static std::array<float, 3> FromVector3ToFloat(const Vec3& v);
    static void FromVector3ToFloat(const Vec3& v, std::array<float, 3>& result);

    // Uniform integer with min <= n < max (the engine's generator). RandomInt has
    // no out-parameter forms: RandomInt(min, max, int&) would read as numberToMatch.
    static int RandomInt(int min, int max);
    // Uniform float with min <= n <= max.
    static float RandomFloat(float min, float max);
    static void RandomFloat(float min, float max, float& result);
    // Draws RandomInt(min, max) until the number is not in `excluded`. A range
    // with no number left is logged and gives min.
    static int RandomInt(int min, int max, const std::vector<int>& excluded);
    // Draws until the number differs from numberToMatch (same guard).
    static int RandomInt(int min, int max, int numberToMatch);

    // The active scene object with that name or path ("Town/Bank"), or nullptr.
    static void Find(std::string_view name, SceneObject*& result);

    // 0 for 0, else the number of decimal digits, sign ignored.
    static int DigitCount(int val);
    static void DigitCount(int val, int& result);

    // One information line: "==========<product name>==========\n<message>".
    static void LogEntry(std::string_view message);

    // A random point in the box centred on position with side 1 + radius.
    static Vec3 InsideUnitCube(const Vec3& position, float radius);
    // A random point on the surface of the cube centred on position with side radius.
    static Vec3 OnUnitCube(const Vec3& position, float radius);
    // A random point on the outline of the horizontal square centred on position
    // with side radius (y stays position's y).
    static Vec3 OnUnitCube2D(const Vec3& position, float radius);

    // The scene's main camera, cached until it is destroyed; nullptr when there is none.
    static gulch::Camera* Camera();

    // The transform of the element of allTransforms nearest to source (of equal
    // distances the first); nullptr for an empty list.
    template <typename T>
    static void FindNearestSceneObject(const Transform& source, const std::vector<T*>& allTransforms,
                                       Transform*& result);

    // Calls the static operation `methodName` registered for the class
    // nameSpace + "." + className (RegisterStaticOperation). `assembly` is
    // accepted for the callers' sake: the game is one module. An unknown class
    // is logged; an unknown operation does nothing.
    static void InvokeFromAssembly(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                                   std::string_view assembly);
    // Makes a parameterless static operation callable by InvokeFromAssembly.
    static void RegisterStaticOperation(std::string qualifiedClassName, std::string methodName,
                                        std::function<void()> operation);

    // All texts joined in order, nothing between them.
    static std::string Build(std::span<const std::string> args);
    static std::string Build(std::initializer_list<std::string_view> args);

    // True when the device reports any network route; no server is contacted.
    static bool InternetIsAvailable();

    // A wait of exactly this duration. It holds only the duration and lives in the awaiting
    // routine's frame, so no cache of wait objects is needed and none ever reaches the heap (a
    // cache keyed by duration grew a node for every new duration, in the middle of play).
    static WaitForSeconds WaitFor(float duration);
};

template <typename T>
void Helper::FindNearestSceneObject(const Transform& source, const std::vector<T*>& allTransforms, Transform*& result) {
    result = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const Vec3 from = source.Position();
    for (std::size_t i = 0; i < allTransforms.size(); ++i) {
        if (!allTransforms[i]) continue;
        Transform& t = allTransforms[i]->GetTransform();
        float d = glm::distance(from, t.Position());
        if (d < best) {
            best = d;
            result = &t;
        }
    }
}

}  // namespace gulch
