/*
 * Shared assertions for tests that build geometry. IsValidMesh walks the indices, vertices and
 * triangles in that order and returns at the first failure with a message giving the offending
 * value. FacesOutward takes an interior point from CornerMean and compares directions against it,
 * so it suits convex shapes. It reads vertices through the indices without a range check and
 * therefore needs a mesh that IsValidMesh accepts.
 */
#pragma once
// Structural checks every generated mesh must pass.
#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gulch::art::testing {

// Indices form whole triangles inside the vertex array, normals are unit length
// and agree with each triangle's winding, bounds hold every vertex.
inline ::testing::AssertionResult IsValidMesh(const render::MeshData& m) {
    if (m.vertices.empty() || m.indices.empty()) return ::testing::AssertionFailure() << "empty mesh";
    if (m.indices.size() % 3 != 0)
        return ::testing::AssertionFailure() << m.indices.size() << " indices is not whole triangles";
    // Must run before the triangle loop, which uses these indices unchecked.
    for (std::uint32_t i : m.indices)
        if (i >= m.vertices.size()) return ::testing::AssertionFailure() << "index " << i << " out of range";
    // The slack of 1e-4 keeps float rounding from rejecting a vertex that lies exactly on the box.
    const Vec3 lo = m.bounds.Min() - Vec3(1e-4f), hi = m.bounds.Max() + Vec3(1e-4f);
    for (const render::Vertex& v : m.vertices) {
        if (std::abs(glm::length(v.normal) - 1.f) > 1e-3f)
            return ::testing::AssertionFailure() << "normal of length " << glm::length(v.normal);
        const Vec3& p = v.position;
        if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z)
            return ::testing::AssertionFailure() << "vertex (" << p.x << ", " << p.y << ", " << p.z << ") outside bounds";
    }
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const render::Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &c = m.vertices[m.indices[t + 2]];
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // The cross product is twice the triangle's area. Testing it first keeps a zero-area
        // triangle from being reported as a winding error below.
        if (glm::length(n) < 1e-7f) return ::testing::AssertionFailure() << "degenerate triangle " << t / 3;
        if (glm::dot(n, a.normal) <= 0.f)
            return ::testing::AssertionFailure() << "triangle " << t / 3 << " winds against its normal";
    }
    return ::testing::AssertionSuccess();
}

// Mean of the distinct vertex positions: inside any convex shape.
inline Vec3 CornerMean(const render::MeshData& m) {
    std::vector<Vec3> seen;
    for (const render::Vertex& v : m.vertices) {
        bool dup = false;
        // Hard edges repeat a corner per face, as a box does with 24 vertices for 8 corners.
        // Counting each position once keeps those repeats from weighting the mean.
        for (const Vec3& s : seen) dup = dup || glm::length(s - v.position) < 1e-5f;
        if (!dup) seen.push_back(v.position);
    }
    Vec3 sum(0);
    for (const Vec3& s : seen) sum += s;
    return sum / static_cast<float>(seen.size());
}

// Every face of a convex mesh points away from its inside.
inline ::testing::AssertionResult FacesOutward(const render::MeshData& m) {
    const Vec3 centre = CornerMean(m);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 centroid = (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                               m.vertices[m.indices[t + 2]].position) / 3.f;
        if (glm::dot(m.vertices[m.indices[t]].normal, centroid - centre) <= 0.f)
            return ::testing::AssertionFailure() << "triangle " << t / 3 << " faces inward";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace gulch::art::testing
