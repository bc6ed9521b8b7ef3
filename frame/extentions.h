#pragma once
// Extentions: small operations on scene objects, transforms, vectors, colours,
// particle systems, audio sources and lists that every gameplay behaviour uses.
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/scene/scene_object.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace gulch {

class AudioSource;
class ParticleSystem;

class Extentions {
public:
    // Box of the meshes (MeshRenderer models) of root and all its descendants,
    // active or not, in root's local space. It always holds root's origin.
    static Bounds GetBounds(const SceneObject& root);
    // World box of the mesh renderers of root's active hierarchy (or, on objects
    // without one, their colliders), grown by `expand` on every axis (half on
    // each side). It always holds the average position of those objects.
    static Bounds GetBounds(const Component& root, float expand);

    // Copies with the given components replaced: With(v, std::nullopt, 5.f).
    static Vec2 With(const Vec2& v, std::optional<float> x = {}, std::optional<float> y = {});
    static Vec3 With(const Vec3& v, std::optional<float> x = {}, std::optional<float> y = {},
                     std::optional<float> z = {});
    static Color32 With(const Color32& c, std::optional<std::uint8_t> r = {}, std::optional<std::uint8_t> g = {},
                        std::optional<std::uint8_t> b = {}, std::optional<std::uint8_t> a = {});
    static Color With(const Color& c, std::optional<float> r = {}, std::optional<float> g = {},
                      std::optional<float> b = {}, std::optional<float> a = {});

    // Starts playback unless the source is already playing; nothing for nullptr.
    static void PlayIfNotPlaying(AudioSource* source);
    // Stops emitting and removes the live particles, of the child systems too if
    // withChildren; nothing for nullptr.
    static void StopAndClear(ParticleSystem* system, bool withChildren);
    // Stops emitting (of the child systems too if withChildren); live particles
    // finish their lives. Nothing for nullptr.
    static void StopEmission(ParticleSystem* system, bool withChildren);

    // Its own active flag (not the effective activity through its parents).
    static bool IsActive(const SceneObject& o) { return o.ActiveSelf(); }
    static void Show(SceneObject& o) { o.SetActive(true); }
    static void Hide(SceneObject& o) { o.SetActive(false); }
    // The same for each element, in order (null elements are skipped).
    static void Show(std::span<SceneObject* const> objects);
    static void Hide(std::span<SceneObject* const> objects);

    // Unit vector from source to destination (a transform stands for its world
    // position); zero when they are 0.00001 apart or closer.
    static Vec3 DirectionTo(const Transform& source, const Transform& destination);
    static Vec3 DirectionTo(const Transform& source, const Vec3& destination);
    static Vec3 DirectionTo(const Vec3& source, const Transform& destination);
    static Vec3 DirectionTo(const Vec3& source, const Vec3& destination);
    static float DistanceTo(const Transform& source, const Transform& destination);
    static float DistanceTo(const Transform& source, const Vec3& destination);
    static float DistanceTo(const Vec3& source, const Transform& destination);
    static float DistanceTo(const Vec3& source, const Vec3& destination);

    // The child at position 0 / at the last position; nullptr (logged) without children.
    static Transform* FirstChild(const Transform& t);
    static Transform* LastChild(const Transform& t);

    // A new list with the elements in random order (a clock-seeded generator,
    // not the engine's). Each element moves: [a, b] always gives [b, a].
    template <typename T>
    static std::vector<T> Shuffle(const std::vector<T>& list);

    // A uniformly chosen element; T{} (logged as a warning) for an empty list.
    template <typename T>
    static T Random(const std::vector<T>& list);

    // The element whose transform is nearest to target (of equal distances the
    // first); T{} for an empty sequence. Elements are pointers to components,
    // scene objects or transforms.
    template <typename Range>
    static auto FindNearest(const Range& list, const Transform& target) -> std::remove_cvref_t<decltype(*std::begin(list))>;

    // A point whose x, y and z are each uniform between the box's minimum and maximum.
    static Vec3 RandomPointInBounds(const Bounds& bounds);

private:
    template <typename T>
    static std::vector<T> Shuffle(const std::vector<T>& list, std::size_t size);
    static const Transform* TransformOf(const Component* c) { return c ? &c->GetTransform() : nullptr; }
    static const Transform* TransformOf(const SceneObject* o) { return o ? &o->GetTransform() : nullptr; }
    template <typename T>
    static const Transform* TransformOf(const Ref<T>& r) { return TransformOf(r.Get()); }
};

template <typename T>
std::vector<T> Extentions::Shuffle(const std::vector<T>& list) {
    return Shuffle(list, list.size());
}

template <typename T>
std::vector<T> Extentions::Shuffle(const std::vector<T>& list, std::size_t size) {
    std::vector<T> out;
    if (size == 0) return out;
    out.reserve(size);  // no reallocation: push_back below copies one of out's own elements
    std::mt19937 gen = random::ClockSeeded();
    out.push_back(list[0]);
    for (std::size_t i = 1; i < size; ++i) {
        std::size_t j = std::uniform_int_distribution<std::size_t>(0, i - 1)(gen);
        out.push_back(out[j]);
        out[j] = list[i];
    }
    return out;
}

template <typename T>
T Extentions::Random(const std::vector<T>& list) {
    if (list.empty()) {
        log::Warning("Trying to get random element but there is no element at all");
        return T{};
    }
    return list[static_cast<std::size_t>(random::Range(0, static_cast<int>(list.size())))];
}

template <typename Range>
auto Extentions::FindNearest(const Range& list, const Transform& target)
    -> std::remove_cvref_t<decltype(*std::begin(list))> {
    using T = std::remove_cvref_t<decltype(*std::begin(list))>;
    T best{};
    float bestDistance = std::numeric_limits<float>::infinity();
    const Vec3 to = target.Position();
    for (const auto& e : list) {
        const Transform* t = TransformOf(e);
        if (!t) continue;
        float d = glm::distance(t->Position(), to);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

}  // namespace gulch
