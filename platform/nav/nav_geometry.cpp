/*
 * Collects the input of a mesh build in flat lists. Ground of every shape ends up as triangles in
 * one vertex list and one index list, with indices shifted to where their vertices were appended,
 * while obstacles are stored as given for the build to carve.
 */
#include "platform/nav/nav_geometry.h"

#include "platform/core/log.h"

namespace gulch::nav {

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Taken before the insertion, so it is the index of the first new vertex. Triangles added this
    // way share no vertices.
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void NavGeometry::AddTriangles(const std::vector<Vec3>& vertices,
                               const std::vector<std::uint32_t>& indices) {
    // With 4 vertices already stored, the caller's index 2 becomes 6.
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    int skipped = 0;
    // One or two indices left over at the end form no triangle and are ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Checked against the caller's own list before shifting; a shifted bad index could point
        // at another mesh's vertex.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size()) {
            ++skipped;
            continue;
        }
        indices_.insert(indices_.end(), {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
    }
    if (skipped > 0) log::Warning("nav: skipped {} ground triangles with indices out of range", skipped);
}

void NavGeometry::AddGroundBox(const NavBox& box) {
    const Vec3& h = box.halfExtents;
    // The height stays at +h.y, so the corners are those of the top face, tilted with the box.
    auto corner = [&](float sx, float sz) { return box.center + box.rotation * Vec3(sx * h.x, h.y, sz * h.z); };
    Vec3 a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void NavGeometry::AddGroundRect(const Vec2& min, const Vec2& max, float y) {
    Vec3 a(min.x, y, min.y), b(max.x, y, min.y), c(max.x, y, max.y), d(min.x, y, max.y);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void NavGeometry::AddObstacle(const NavBox& box) { boxes_.push_back(box); }

void NavGeometry::AddObstacle(const NavCylinder& cylinder) { cylinders_.push_back(cylinder); }

void NavGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    boxes_.clear();
    cylinders_.clear();
}

Bounds NavGeometry::WalkableBounds() const {
    // Going through the indices keeps vertices that no triangle uses from widening the box.
    if (indices_.empty()) return {};
    // Starts as a point on the ground itself; starting from default bounds would pull in their
    // centre.
    Bounds b{vertices_[indices_[0]], Vec3(0)};
    for (std::uint32_t i : indices_) b.Encapsulate(vertices_[i]);
    return b;
}

}  // namespace gulch::nav
