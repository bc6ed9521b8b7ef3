/*
 * Stateless helpers for scene objects, components, vectors and colours. Bounds come in two forms:
 * the scene object version works in the root's local space from catalogue meshes, the component
 * version in world space from renderers and colliders. The DirectionTo and DistanceTo overloads
 * reduce transforms to positions and end in the Vec3 versions, so a change there reaches them all.
 */
#include "frame/extentions.h"

#include "platform/audio/audio_components.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/model_catalogue.h"
#include "platform/render/scene/particle_system.h"
#include "platform/scene/transform.h"

namespace gulch {

namespace {
// At or below this length DirectionTo treats its two points as one.
constexpr float kSamePoint = 0.00001f;
}

Bounds Extentions::GetBounds(const SceneObject& root) {
    // The box starts as a point at the root's origin, so that origin stays inside the result: a
    // root mesh spanning x from 2 to 3 gives 0 to 3. With no mesh found, the box keeps zero size.
    Bounds box{Vec3(0.f), Vec3(0.f)};
    const Transform& space = root.GetTransform();
    // A lambda cannot name itself, so it is passed to itself for the recursion. The return type is
    // written out because the body calls it before a type could be deduced.
    auto visit = [&](auto& self, const SceneObject& o) -> void {
        if (const MeshRenderer* r = o.GetComponent<MeshRenderer>()) {
            if (const render::MeshData* mesh = ModelCatalogue::Shared().Find(r->model)) {
                const Transform& t = o.GetTransform();
                // Each corner goes from the part's space to world space and then into the root's,
                // so moving the root does not change the box.
                box.Encapsulate(space.InverseTransformPoint(t.TransformPoint(mesh->bounds.Min())));
                box.Encapsulate(space.InverseTransformPoint(t.TransformPoint(mesh->bounds.Max())));
            }
        }
        // Children are visited even when this object has no renderer or its model is not in the
        // catalogue.
        for (const Transform* child : o.GetTransform().Children()) self(self, child->GetSceneObject());
    };
    visit(visit, root);
    return box;
}

// Starts from the mean position of the parts, not the world origin, which would otherwise be drawn
// into the box. Parts at x 0 and 4 start it at x 2. If no part has a renderer or collider, that
// point is all there is to expand.
Bounds Extentions::GetBounds(const Component& root, float expand) {
    std::vector<Transform*> parts = root.GetSceneObject().GetComponentsInChildren<Transform>();
    Vec3 centre = root.GetTransform().Position();
    if (!parts.empty()) {
        Vec3 sum(0.f);
        for (const Transform* t : parts) sum += t->Position();
        centre = sum / static_cast<float>(parts.size());
    }
    Bounds box{centre, Vec3(0.f)};
    for (const Transform* t : parts) {
        // A renderer takes precedence: the collider of the same object counts only when there is
        // no renderer.
        if (const MeshRenderer* r = t->GetComponent<MeshRenderer>())
            box.Encapsulate(r->WorldBounds());
        else if (const Collider* c = t->GetComponent<Collider>())
            box.Encapsulate(c->Bounds());
    }
    // Applied once to the joined box, so the margin does not grow with the number of parts.
    box.Expand(expand);
    return box;
}

// The check makes it usable every frame, as calling Play on a running source would restart it.
void Extentions::PlayIfNotPlaying(AudioSource* source) {
    if (source && !source->IsPlaying()) source->Play();
}

void Extentions::StopAndClear(ParticleSystem* system, bool withChildren) {
    if (system) system->StopAndClear(withChildren);
}

void Extentions::StopEmission(ParticleSystem* system, bool withChildren) {
    if (system) system->Stop(withChildren);
}

// An empty optional keeps the old component, while a given 0 replaces it: (1, 2) with no x and y =
// 0 becomes (1, 0). The other With overloads follow the same rule.
Vec2 Extentions::With(const Vec2& v, std::optional<float> x, std::optional<float> y) {
    return {x.value_or(v.x), y.value_or(v.y)};
}

Vec3 Extentions::With(const Vec3& v, std::optional<float> x, std::optional<float> y, std::optional<float> z) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}

Color32 Extentions::With(const Color32& c, std::optional<std::uint8_t> r, std::optional<std::uint8_t> g,
                         std::optional<std::uint8_t> b, std::optional<std::uint8_t> a) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

Color Extentions::With(const Color& c, std::optional<float> r, std::optional<float> g, std::optional<float> b,
                       std::optional<float> a) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

void Extentions::Show(std::span<SceneObject* const> objects) {
    for (SceneObject* o : objects)
        if (o) Show(*o);
}

void Extentions::Hide(std::span<SceneObject* const> objects) {
    for (SceneObject* o : objects)
        if (o) Hide(*o);
}

// Gives a unit vector: from (0, 0, 0) to (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8).
// Points that nearly coincide give the zero vector, which avoids dividing by zero, so callers must
// not rely on length 1.
Vec3 Extentions::DirectionTo(const Vec3& source, const Vec3& destination) {
    Vec3 d = destination - source;
    float length = glm::length(d);
    return length <= kSamePoint ? Vec3(0.f) : d / length;
}
Vec3 Extentions::DirectionTo(const Transform& s, const Transform& d) { return DirectionTo(s.Position(), d.Position()); }
Vec3 Extentions::DirectionTo(const Transform& s, const Vec3& d) { return DirectionTo(s.Position(), d); }
Vec3 Extentions::DirectionTo(const Vec3& s, const Transform& d) { return DirectionTo(s, d.Position()); }

float Extentions::DistanceTo(const Vec3& s, const Vec3& d) { return glm::distance(s, d); }
float Extentions::DistanceTo(const Transform& s, const Transform& d) { return DistanceTo(s.Position(), d.Position()); }
float Extentions::DistanceTo(const Transform& s, const Vec3& d) { return DistanceTo(s.Position(), d); }
float Extentions::DistanceTo(const Vec3& s, const Transform& d) { return DistanceTo(s, d.Position()); }

// Callers must be ready for null: a transform without children is logged as an error, not
// asserted.
Transform* Extentions::FirstChild(const Transform& t) {
    if (t.ChildCount() == 0) {
        log::Error("Trying to get FirstChild but there is not child at all");
        return nullptr;
    }
    return t.GetChild(0);
}

// The empty check has to come first, since a count of 0 leaves no valid last index.
Transform* Extentions::LastChild(const Transform& t) {
    if (t.ChildCount() == 0) {
        log::Error("Trying to get LastChild but there is not child at all");
        return nullptr;
    }
    return t.GetChild(t.ChildCount() - 1);
}

Vec3 Extentions::RandomPointInBounds(const Bounds& bounds) {
    Vec3 lo = bounds.Min(), hi = bounds.Max();
    // Each axis is drawn on its own, so the point can lie anywhere in the box, not just on its
    // diagonal. The braces fix the order of the draws: x, y, then z.
    return {random::Range(lo.x, hi.x), random::Range(lo.y, hi.y), random::Range(lo.z, hi.z)};
}

}  // namespace gulch
