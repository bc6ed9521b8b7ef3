/*
 * Turns simple shapes into flat-shaded triangles appended to a caller's mesh. Shape builders work
 * out corners in local space and hand them to an Emitter, which places them, computes the face
 * normal, and adds vertices, indices and bounds together. Round shapes are first reduced to a
 * profile of radius and height that AddLathe sweeps around y. Merge takes another route, copying a
 * finished mesh through a transform, while SetBone and RecomputeBounds work on everything already
 * in the mesh.
 */
#include "platform/render/art/primitives.h"

#include "platform/core/log.h"

#include <array>
#include <cmath>
#include <vector>

namespace gulch::art {
namespace {

// Emits faces given in a shape's own space; the transform is applied on the way
// in so face normals come straight from the placed positions.
class Emitter {
public:
    // A negative determinant means the transform mirrors, which reverses the winding of each face
    // it places.
    Emitter(MeshData& mesh, const Mat4& xf) : mesh_(mesh), xf_(xf), flip_(glm::determinant(Mat4(xf)) < 0.f) {}

    void Tri(const Vec3& a, const Vec3& b, const Vec3& c, Color32 color) {
        Vec3 p[3] = {Place(a), Place(b), Place(c)};
        // Swapping two corners undoes the mirror's reversal. It has to happen before the cross
        // product, or the normal would point inward.
        if (flip_) std::swap(p[1], p[2]);
        Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        // Leaving before the first Push means a degenerate face adds no vertices, no indices and
        // no bounds.
        if (!Normalize(n)) return;
        auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (const Vec3& q : p) Push(q, n, color);
        mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
    }

    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Color32 color) {
        Vec3 p[4] = {Place(a), Place(b), Place(c), Place(d)};
        // Exchanging the second and fourth corners walks the outline backwards, a-d-c-b, and keeps
        // it a proper loop; swapping neighbours would cross it.
        if (flip_) std::swap(p[1], p[3]);
        // Diagonals give a sound normal for trapezoids and slightly skewed quads.
        Vec3 n = glm::cross(p[2] - p[0], p[3] - p[1]);
        if (!Normalize(n)) return;
        auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (const Vec3& q : p) Push(q, n, color);
        mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

private:
    Vec3 Place(const Vec3& p) const { return Vec3(xf_ * Vec4(p, 1.f)); }

    static bool Normalize(Vec3& n) {
        float len2 = glm::dot(n, n);
        // The limit applies to the squared length, so a cross product of length 1e-8 or less is
        // refused. The negated test also rejects NaN, which a plain <= would let through.
        if (!(len2 > 1e-16f)) return false;  // degenerate face: nothing to draw
        n /= std::sqrt(len2);
        return true;
    }

    void Push(const Vec3& p, const Vec3& n, Color32 color) {
        // The first vertex replaces the bounds, so the origin is not counted in by accident. The
        // test must run before push_back, while the list is still empty.
        if (mesh_.vertices.empty()) mesh_.bounds = Bounds{p, Vec3(0)};
        else mesh_.bounds.Encapsulate(p);
        mesh_.vertices.push_back(render::Vertex{p, n, color, 0});
    }

    MeshData& mesh_;
    Mat4 xf_;
    bool flip_;
};

// Raises a count that is too low and logs it, so callers still get a closed shape. There is no
// upper limit.
int CheckSegments(const char* what, int segments, int minimum) {
    if (segments >= minimum) return segments;
    log::Warning("{}: {} segments is too few; using {}", what, segments, minimum);
    return minimum;
}

// Angle 0 lies on +z and growing angles turn towards +x, counter-clockwise seen from above. The
// corner order in AddLathe depends on this direction.
Vec3 Around(float radius, float y, float angle) { return {radius * std::sin(angle), y, radius * std::cos(angle)}; }

}  // namespace

Mat4 At(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
    // Scale is multiplied in last, so it acts first, along the shape's own axes, before rotation
    // and translation. In a product At(a) * At(b), b likewise acts first.
    Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(QuatFromEuler(eulerDegrees));
    return glm::scale(m, scale);
}

void AddTriangle(MeshData& mesh, const Vec3& a, const Vec3& b, const Vec3& c, Color32 color) {
    Emitter(mesh, Mat4(1)).Tri(a, b, c, color);
}

void AddQuad(MeshData& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Color32 color) {
    Emitter(mesh, Mat4(1)).Quad(a, b, c, d, color);
}

void AddBox(MeshData& mesh, const Mat4& xf, const Vec3& size, Color32 color) {
    Emitter e(mesh, xf);
    const Vec3 h = size * 0.5f;
    const Vec3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    // Each face as (normal, u, v) with u x v = normal: corners n-u-v, n+u-v, n+u+v, n-u+v.
    const std::array<std::array<Vec3, 3>, 6> faces{{
        {X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X},
    }};
    // The vectors are half extents, not unit vectors. For size 2, 4, 6 the +x face runs (1, -2,
    // -3), (1, 2, -3), (1, 2, 3), (1, -2, 3).
    for (const auto& [n, u, v] : faces) e.Quad(n - u - v, n + u - v, n + u + v, n - u + v, color);
}

void AddLathe(MeshData& mesh, const Mat4& xf, std::span<const Vec2> profile, int segments, Color32 color) {
    segments = CheckSegments("AddLathe", segments, 3);
    Emitter e(mesh, xf);
    const float step = 2.f * kPi / static_cast<float>(segments);
    // Written as i + 1 < size so that an empty profile does not wrap the unsigned count; fewer
    // than two points draw nothing.
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2 p1 = profile[i], p2 = profile[i + 1];
        // Repeated points and stretches along the axis have no surface. This lets callers pass
        // profiles whose ends collapse, such as a frustum with a top radius of 0.
        if (p1 == p2 || (p1.x <= 0.f && p2.x <= 0.f)) continue;
        for (int j = 0; j < segments; ++j) {
            const float a0 = step * static_cast<float>(j), a1 = step * static_cast<float>(j + 1);
            // An end on the axis has one point instead of a ring, so the band becomes triangles.
            // Here a1 comes before a0 to keep a bottom cap facing down.
            if (p1.x <= 0.f) {
                e.Tri(Vec3(0, p1.y, 0), Around(p2.x, p2.y, a1), Around(p2.x, p2.y, a0), color);
            } else if (p2.x <= 0.f) {
                e.Tri(Around(p1.x, p1.y, a0), Around(p1.x, p1.y, a1), Vec3(0, p2.y, 0), color);
            } else {
                e.Quad(Around(p1.x, p1.y, a0), Around(p1.x, p1.y, a1), Around(p2.x, p2.y, a1),
                       Around(p2.x, p2.y, a0), color);
            }
        }
    }
}

void AddFrustum(MeshData& mesh, const Mat4& xf, float radiusBottom, float radiusTop, float height, int segments,
                Color32 color) {
    // The path goes from the base centre to the base edge, up the side and back to the axis, so a
    // single lathe call makes both caps and the wall.
    const std::array<Vec2, 4> profile{Vec2(0, 0), Vec2(radiusBottom, 0), Vec2(radiusTop, height), Vec2(0, height)};
    AddLathe(mesh, xf, profile, segments, color);
}

void AddCylinder(MeshData& mesh, const Mat4& xf, float radius, float height, int segments, Color32 color) {
    AddFrustum(mesh, xf, radius, radius, height, segments, color);
}

void AddCone(MeshData& mesh, const Mat4& xf, float radius, float height, int segments, Color32 color) {
    const std::array<Vec2, 3> profile{Vec2(0, 0), Vec2(radius, 0), Vec2(0, height)};
    AddLathe(mesh, xf, profile, segments, color);
}

void AddSphere(MeshData& mesh, const Mat4& xf, float radius, int rings, int segments, Color32 color) {
    rings = CheckSegments("AddSphere", rings, 2);
    std::vector<Vec2> profile;
    profile.reserve(static_cast<size_t>(rings) + 1);
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The ends are set to exactly 0 because sin(pi) in floating point is not quite 0, and
        // AddLathe needs 0 to recognise a pole. Two rings of radius 1 give points near (0, -1),
        // (1, 0), (0, 1), a double cone.
        profile.emplace_back(i == 0 || i == rings ? 0.f : radius * std::sin(t), -radius * std::cos(t));
    }
    AddLathe(mesh, xf, profile, segments, color);
}

void AddCapsule(MeshData& mesh, const Mat4& xf, float radius, float height, int segments, Color32 color) {
    // Checked here as well as in AddLathe because the count also decides the rings per cap.
    segments = CheckSegments("AddCapsule", segments, 3);
    // A shorter height would make the caps overlap and the profile run back down.
    if (height < 2.f * radius) height = 2.f * radius;
    // 6 or 8 segments give 2 rings, 12 give 3. The profile then holds 2 * k + 2 points, k + 1 for
    // each cap.
    const int k = segments >= 8 ? segments / 4 : 2;  // rings per cap
    std::vector<Vec2> profile;
    profile.reserve(2 * static_cast<size_t>(k) + 2);
    for (int i = 0; i <= k; ++i) {
        const float t = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(k);
        profile.emplace_back(i == 0 ? 0.f : radius * std::sin(t), radius - radius * std::cos(t));
    }
    // The lower cap ended at full radius and this one starts there, so the segment joining the two
    // loops forms the straight wall.
    for (int i = 0; i <= k; ++i) {
        const float t = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(k);
        profile.emplace_back(i == k ? 0.f : radius * std::cos(t), height - radius + radius * std::sin(t));
    }
    AddLathe(mesh, xf, profile, segments, color);
}

void AddPlane(MeshData& mesh, const Mat4& xf, const Vec2& size, Color32 color) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    // Going along +z first and then +x makes the normal +y; the reverse order would show the plane
    // only from below.
    Emitter(mesh, xf).Quad(Vec3(-hx, 0, -hz), Vec3(-hx, 0, hz), Vec3(hx, 0, hz), Vec3(hx, 0, -hz), color);
}

void AddWedge(MeshData& mesh, const Mat4& xf, const Vec3& size, Color32 color) {
    Emitter e(mesh, xf);
    // Width and depth are halved around the origin, but the height stays whole because the base
    // sits at y = 0.
    const float hw = size.x * 0.5f, h = size.y, hd = size.z * 0.5f;
    e.Quad(Vec3(-hw, 0, -hd), Vec3(hw, 0, -hd), Vec3(hw, 0, hd), Vec3(-hw, 0, hd), color);   // base
    e.Quad(Vec3(-hw, 0, -hd), Vec3(-hw, h, -hd), Vec3(hw, h, -hd), Vec3(hw, 0, -hd), color);  // back
    e.Quad(Vec3(-hw, 0, hd), Vec3(hw, 0, hd), Vec3(hw, h, -hd), Vec3(-hw, h, -hd), color);    // slope
    e.Tri(Vec3(hw, 0, -hd), Vec3(hw, h, -hd), Vec3(hw, 0, hd), color);
    e.Tri(Vec3(-hw, 0, -hd), Vec3(-hw, 0, hd), Vec3(-hw, h, -hd), color);
}

void AddExtrusion(MeshData& mesh, const Mat4& xf, std::span<const Vec2> outline, float depth, Color32 color) {
    if (outline.size() < 3) {
        log::Warning("AddExtrusion: an outline needs 3 points, got {}", outline.size());
        return;
    }
    Emitter e(mesh, xf);
    const float h = depth * 0.5f;
    for (size_t i = 0; i < outline.size(); ++i) {
        // The modulo closes the outline: with 10 points, the last edge joins point 9 to point 0.
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // Both caps are fans around the origin, which covers the outline correctly only if each
        // edge can be seen from there. The back cap takes b before a so that it faces -z.
        e.Tri(Vec3(0, 0, h), Vec3(a, h), Vec3(b, h), color);
        e.Tri(Vec3(0, 0, -h), Vec3(b, -h), Vec3(a, -h), color);
        e.Quad(Vec3(a, -h), Vec3(b, -h), Vec3(b, h), Vec3(a, h), color);
    }
}

// dst and src must be different meshes: the index loop rereads the size of src while dst grows.
void Merge(MeshData& dst, const MeshData& src, const Mat4& xf) {
    if (src.vertices.empty()) return;
    const bool flip = glm::determinant(xf) < 0.f;
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale, and it
    // needs a transform that can be inverted, so no scale axis may be 0. Mirrored normals already
    // come out facing outward; only the winding needs the flip below.
    const glm::mat3 normalXf = glm::transpose(glm::inverse(glm::mat3(xf)));
    const auto base = static_cast<std::uint32_t>(dst.vertices.size());
    // Taken before the loop, since dst stops being empty after the first vertex.
    const bool wasEmpty = dst.vertices.empty();
    dst.vertices.reserve(dst.vertices.size() + src.vertices.size());
    for (const render::Vertex& v : src.vertices) {
        render::Vertex w = v;
        w.position = Vec3(xf * Vec4(v.position, 1.f));
        const Vec3 n = normalXf * v.normal;
        const float len = glm::length(n);
        w.normal = len > 0.f ? n / len : v.normal;
        if (wasEmpty && &v == &src.vertices.front()) dst.bounds = Bounds{w.position, Vec3(0)};
        else dst.bounds.Encapsulate(w.position);
        dst.vertices.push_back(w);
    }
    dst.indices.reserve(dst.indices.size() + src.indices.size());
    // Steps through whole triangles; one or two leftover indices are ignored. Indices are shifted
    // past the old vertices, so with 24 already in dst, index 0 becomes 24.
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        const std::uint32_t a = src.indices[i] + base, b = src.indices[i + 1] + base, c = src.indices[i + 2] + base;
        if (flip) dst.indices.insert(dst.indices.end(), {a, c, b});
        else dst.indices.insert(dst.indices.end(), {a, b, c});
    }
}

// Marks the whole mesh, including shapes added earlier. To give parts different bones, mark each
// in its own mesh and then Merge them, which copies the field along.
void SetBone(MeshData& mesh, std::uint8_t boneField) {
    for (render::Vertex& v : mesh.vertices) v.bone = boneField;
}

// The builders only ever grow the bounds, so this is needed after vertices have been moved or
// removed directly.
void RecomputeBounds(MeshData& mesh) {
    if (mesh.vertices.empty()) {
        mesh.bounds = Bounds{};
        return;
    }
    mesh.bounds = Bounds{mesh.vertices.front().position, Vec3(0)};
    for (const render::Vertex& v : mesh.vertices) mesh.bounds.Encapsulate(v.position);
}

}  // namespace gulch::art
